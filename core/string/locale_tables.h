#pragma once

// Built-in locale tables read by the translation server when it is created.
// Codes are ASCII, names UTF-8; every table ends with a row of null pointers.

struct LocaleTableRow {
	const char *first;
	const char *second;
};

struct LocaleScriptDefaultRow {
	const char *language;
	const char *script;
	const char *default_country; // May be empty.
	const char *countries; // Comma-separated country codes.
};

// (code, English name); "nan" appears twice.
extern const LocaleTableRow locale_language_names[];
// (code, English name).
extern const LocaleTableRow locale_script_names[];
// (code, English name).
extern const LocaleTableRow locale_country_names[];
// (obsolete code, replacement).
extern const LocaleTableRow locale_language_renames[];
extern const LocaleTableRow locale_country_renames[];
// (variant, the language it belongs to).
extern const LocaleTableRow locale_variants[];
// Ordered: the first matching record wins.
extern const LocaleScriptDefaultRow locale_script_defaults[];
// (language, script codes separated by one space); a language may have
// several rows.
extern const LocaleTableRow locale_scripts_per_language[];
// (languages and locales separated by one space, plural rule text).
extern const LocaleTableRow locale_plural_rules[];
