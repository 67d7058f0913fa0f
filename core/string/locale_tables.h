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

// A number system: the locales that write numbers with it (separated by one
// space), the ten digits 0 to 9 followed by the decimal separator, the
// percent sign, and the texts that replace the exponent letters "e" and "E".
struct LocaleNumberSystemRow {
	const char *locales;
	const char32_t *digits;
	const char32_t *percent_sign;
	const char32_t *exp_lower;
	const char32_t *exp_upper;
};

extern const LocaleNumberSystemRow locale_number_systems[];
