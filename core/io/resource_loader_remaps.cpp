// ResourceLoader: the path actually read for a local path. A translation
// variant for the current locale, then "uid://" text, then a ".remap" file
// next to the path may each send the load elsewhere.

#include "core/io/resource_loader.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_parser.h"

HashMap<String, Vector<String>> ResourceLoader::translation_remaps;

String ResourceLoader::_path_remap(const String &p_path, bool *r_translation_remapped) {
	String new_path = p_path;

	if (const Vector<String> *alternatives = translation_remaps.getptr(p_path)) {
		const TranslationServer *server = TranslationServer::get_singleton();
		const String locale = server ? server->get_locale() : String();
		ERR_FAIL_COND_V_MSG(locale.length() < 2, p_path, vformat("Could not remap path '%s' for translation as configured locale '%s' is invalid.", p_path, locale));

		int best = 0;
		for (const String &alternative : *alternatives) {
			const int split = alternative.rfind(":");
			if (split == -1) {
				continue;
			}
			const String l = alternative.substr(split + 1).strip_edges();
			const int score = server->compare_locales(locale, l);
			if (score > 0 && score >= best) {
				new_path = alternative.left(split);
				best = score;
				if (score == 10) {
					break;
				}
			}
		}
		if (r_translation_remapped) {
			*r_translation_remapped = true;
		}
		if (!FileAccess::exists(new_path + ".import") && !FileAccess::exists(new_path + ".remap") && !FileAccess::exists(new_path)) {
			WARN_PRINT(vformat("Translation remap '%s' does not exist. Falling back to '%s'.", new_path, p_path));
			new_path = p_path;
		}
	}

	new_path = ResourceUID::ensure_path(new_path);

	if (FileAccess::exists(new_path + ".remap")) {
		Ref<FileAccess> f = FileAccess::open(new_path + ".remap", FileAccess::READ);
		if (f.is_valid()) {
			VariantParser::StreamFile stream;
			stream.f = f;
			String assign;
			Variant value;
			VariantParser::Tag next_tag;
			int lines = 0;
			String error_text;
			while (true) {
				assign = String();
				next_tag.fields.clear();
				next_tag.name = String();
				const Error err = VariantParser::parse_tag_assign_eof(&stream, lines, error_text, next_tag, assign, value, nullptr, true);
				if (err == ERR_FILE_EOF) {
					break;
				}
				if (err != OK) {
					ERR_PRINT(vformat("Parse error: %s.remap:%d error: %s.", p_path, lines, error_text));
					break;
				}
				if (assign == "path") {
					new_path = value;
					break;
				}
				if (next_tag.name != "remap") {
					break;
				}
			}
		}
	}
	return new_path;
}

void ResourceLoader::read_translation_remaps() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings == nullptr || !settings->has_setting("internationalization/locale/translation_remaps")) {
		return;
	}
	const Dictionary remaps = settings->get_setting("internationalization/locale/translation_remaps");
	HashMap<String, Vector<String>> table;
	for (const Variant &key : remaps.get_key_list()) {
		const Array list = remaps[key];
		Vector<String> entries;
		for (int i = 0; i < list.size(); i++) {
			entries.push_back(list[i]);
		}
		table[String(key)] = entries;
	}
	set_translation_remaps(table);
}

void ResourceLoader::set_translation_remaps(const HashMap<String, Vector<String>> &p_remaps) {
	translation_remaps = p_remaps;
}

void ResourceLoader::drop_translation_remaps() {
	translation_remaps.clear();
	MutexLock guard(ResourcePathCache::lock);
	while (ResourcePathCache::remapped_resources.first()) {
		ResourcePathCache::remapped_resources.first()->self()->set_translation_remapped(false);
	}
}

void ResourceLoader::reload_remapped_resources() {
	// Strong references taken under the lock: a resource freed after the
	// lock is let go cannot be reached any more. One whose count already
	// reached zero is about to be destroyed and is skipped.
	Vector<Ref<Resource>> to_reload;
	{
		MutexLock guard(ResourcePathCache::lock);
		for (SelfList<Resource> *E = ResourcePathCache::remapped_resources.first(); E; E = E->next()) {
			Ref<Resource> held(E->self());
			if (held.is_valid()) {
				to_reload.push_back(held);
			}
		}
	}
	for (const Ref<Resource> &res : to_reload) {
		res->reload_from_file();
	}
}
