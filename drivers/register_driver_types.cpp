#include "drivers/register_driver_types.h"

#include "drivers/png/image_loader_png.h"

static Ref<ImageLoaderPNG> image_loader_png;

void register_core_drivers() {
	image_loader_png.instantiate();
	ImageLoader::add_image_format_loader(image_loader_png);
}

void unregister_core_drivers() {
	ImageLoader::remove_image_format_loader(image_loader_png);
	image_loader_png.unref();
}
