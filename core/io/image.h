#pragma once

// Image: the engine's in-memory raster. One pixel format, the size of the
// base level, and one byte buffer that holds the base level and, when
// `mipmaps` is set, the whole mipmap chain after it, back to back with no
// padding. The buffer is copy-on-write: copies share it and every writer
// makes it unique first. An Image has no lock; one thread changes it at a time.

#include "core/io/resource.h"
#include "core/math/color.h"
#include "core/math/vector2i.h"
#include "core/templates/vector.h"
#include "core/variant/dictionary.h"

class Image : public Resource {
	KXCLASS(Image, Resource);

public:
	enum {
		MAX_WIDTH = 16777216, // 2^24
		MAX_HEIGHT = 16777216,
		MAX_PIXELS = 268435456, // 2^28
	};

	// Stored as a signed 32-bit integer, so a negative value reads as itself.
	enum Format : int32_t {
		FORMAT_L8,
		FORMAT_LA8,
		FORMAT_R8,
		FORMAT_RG8,
		FORMAT_RGB8,
		FORMAT_RGBA8,
		FORMAT_RGBA4444,
		FORMAT_RGB565,
		FORMAT_RF,
		FORMAT_RGF,
		FORMAT_RGBF,
		FORMAT_RGBAF,
		FORMAT_RH,
		FORMAT_RGH,
		FORMAT_RGBH,
		FORMAT_RGBAH,
		FORMAT_RGBE9995,
		FORMAT_DXT1,
		FORMAT_DXT3,
		FORMAT_DXT5,
		FORMAT_RGTC_R,
		FORMAT_RGTC_RG,
		FORMAT_BPTC_RGBA,
		FORMAT_BPTC_RGBF,
		FORMAT_BPTC_RGBFU,
		FORMAT_ETC,
		FORMAT_ETC2_R11,
		FORMAT_ETC2_R11S,
		FORMAT_ETC2_RG11,
		FORMAT_ETC2_RG11S,
		FORMAT_ETC2_RGB8,
		FORMAT_ETC2_RGBA8,
		FORMAT_ETC2_RGB8A1,
		FORMAT_ETC2_RA_AS_RG,
		FORMAT_DXT5_RA_AS_RG,
		FORMAT_ASTC_4x4,
		FORMAT_ASTC_4x4_HDR,
		FORMAT_ASTC_8x8,
		FORMAT_ASTC_8x8_HDR,
		FORMAT_R16,
		FORMAT_RG16,
		FORMAT_RGB16,
		FORMAT_RGBA16,
		FORMAT_R16I,
		FORMAT_RG16I,
		FORMAT_RGB16I,
		FORMAT_RGBA16I,
		FORMAT_ASTC_6x6,
		FORMAT_ASTC_6x6_HDR,
		FORMAT_MAX
	};

	enum VolumeValidation {
		VOLUME_OK,
		VOLUME_EMPTY_IMAGE,
		VOLUME_MISSING_IMAGES,
		VOLUME_TOO_MANY_IMAGES,
		VOLUME_SIZE_MISMATCH,
		VOLUME_FORMAT_MISMATCH,
		VOLUME_HAS_MIPMAPS,
	};

	// Codec hooks: process-wide slots that the PNG driver and the media
	// modules fill at start-up. An unset hook makes its operation fail.
	typedef Ref<Image> (*ImageMemLoadFunc)(const uint8_t *p_data, int p_size);
	typedef Ref<Image> (*ScalableImageMemLoadFunc)(const uint8_t *p_data, int p_size, float p_scale);
	typedef Error (*SavePNGFunc)(const String &p_path, const Ref<Image> &p_img);
	typedef Vector<uint8_t> (*SavePNGBufferFunc)(const Ref<Image> &p_img, bool p_fast);
	typedef Error (*SaveJPGFunc)(const String &p_path, const Ref<Image> &p_img, float p_quality);
	typedef Vector<uint8_t> (*SaveJPGBufferFunc)(const Ref<Image> &p_img, float p_quality);
	typedef Error (*SaveWebPFunc)(const String &p_path, const Ref<Image> &p_img, bool p_lossy, float p_quality);
	typedef Vector<uint8_t> (*SaveWebPBufferFunc)(const Ref<Image> &p_img, bool p_lossy, float p_quality);
	typedef Ref<Image> (*UnpackVectorFunc)(const Vector<uint8_t> &p_buffer);
	typedef Ref<Image> (*UnpackMemFunc)(const uint8_t *p_data, int p_size);
	typedef void (*ImageInPlaceFunc)(Image *p_image);

	static ImageMemLoadFunc _png_mem_loader_func;
	static ImageMemLoadFunc _jpg_mem_loader_func;
	static ImageMemLoadFunc _webp_mem_loader_func;
	static ImageMemLoadFunc _tga_mem_loader_func;
	static ImageMemLoadFunc _bmp_mem_loader_func;
	static ImageMemLoadFunc _ktx_mem_loader_func;
	static ImageMemLoadFunc _dds_mem_loader_func;
	static ImageMemLoadFunc _exr_mem_loader_func;
	static ScalableImageMemLoadFunc _svg_scalable_mem_loader_func;
	static SavePNGFunc _png_save_func;
	static SaveJPGFunc _jpg_save_func;
	static SaveWebPFunc _webp_save_func;
	static SavePNGBufferFunc _png_buffer_save_func;
	static SaveJPGBufferFunc _jpg_buffer_save_func;
	static SaveWebPBufferFunc _webp_buffer_save_func;
	static UnpackVectorFunc _png_unpacker_func;
	static UnpackVectorFunc _webp_unpacker_func;
	static UnpackMemFunc _basis_universal_unpacker_func;
	static ImageInPlaceFunc _image_decompress_bc_func;
	static ImageInPlaceFunc _image_decompress_bptc_func;
	static ImageInPlaceFunc _image_decompress_etc1_func;
	static ImageInPlaceFunc _image_decompress_etc2_func;
	static ImageInPlaceFunc _image_decompress_astc_func;

private:
	Format format = FORMAT_L8;
	Vector<uint8_t> data;
	int width = 0;
	int height = 0;
	bool mipmaps = false;

	// Checks of both set-up forms; false (after the report) when refused.
	static bool _check_setup(int p_width, int p_height, Format p_format);

protected:
	static void _bind_methods();

public:
	// A duplicate shares the pixel buffer (copy-on-write); the duplication
	// modes do not apply to an image's bytes.
	Ref<Resource> _duplicate(const DuplicateParams &p_params) const override;

	// Per-format constants: pixel size P, block side B and whether the
	// format is block-compressed. Out-of-range values give 0, 1 and false.
	static int get_format_pixel_size(Format p_format);
	static int get_format_block_size(Format p_format);
	static bool is_format_compressed(Format p_format);
	// The display name ("Lum8", "RGBA5551", ...); empty after an index error.
	static String get_format_name(Format p_format);

	// Byte size of a level chain. p_mipmaps_wanted: -1 for the whole chain,
	// k >= 0 for levels 0 to k (r_width/r_height then hold level k + 1).
	static int64_t get_image_data_size(int p_width, int p_height, Format p_format, int &r_mipmap_count, int p_mipmaps_wanted = -1, int *r_width = nullptr, int *r_height = nullptr);
	static int64_t get_image_data_size(int p_width, int p_height, Format p_format, bool p_mipmaps);
	// Number of levels after the base for a whole chain of this size.
	static int get_image_required_mipmaps(int p_width, int p_height, Format p_format);

	static Ref<Image> create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	static Ref<Image> create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);

	static VolumeValidation validate_volume(Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Vector<Ref<Image>> &p_images);
	static String get_volume_validation_text(VolumeValidation p_validation);

	void initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	void initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	void set_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
		initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
	}

	Vector<uint8_t> get_data() const { return data; }
	int64_t get_data_size() const { return data.size(); }
	bool is_empty() const { return data.is_empty(); }
	Format get_format() const { return format; }
	int get_width() const { return width; }
	int get_height() const { return height; }
	Vector2i get_size() const { return Vector2i(width, height); }
	bool has_mipmaps() const { return mipmaps; }
	bool is_compressed() const { return is_format_compressed(format); }
	// Writable bytes, after the buffer has been made unique.
	uint8_t *ptrw() { return data.ptrw(); }
	const uint8_t *ptr() const { return data.ptr(); }

	int get_mipmap_count() const;
	int64_t get_mipmap_offset(int p_mipmap) const;
	void get_mipmap_level_layout(int p_level, int64_t &r_offset, int64_t &r_size, int &r_width, int &r_height) const;
	Ref<Image> get_mipmap_image(int p_level) const;

	void copy_internals_from(const Ref<Image> &p_image);
	void copy_from(const Ref<Image> &p_image) { copy_internals_from(p_image); }

	Dictionary _get_data() const;
	void _set_data(const Dictionary &p_data);

	void convert_ra_rgba8_to_rg();

	// Pixel access on level 0 (x, y) or on pixel index p_ofs of any buffer in
	// this image's format.
	Color _get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const;
	void _set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color);
	Color get_pixel(int p_x, int p_y) const;
	Color get_pixelv(const Vector2i &p_point) const { return get_pixel(p_point.x, p_point.y); }
	void set_pixel(int p_x, int p_y, const Color &p_color);
	void set_pixelv(const Vector2i &p_point, const Color &p_color) { set_pixel(p_point.x, p_point.y, p_color); }

	Error generate_mipmaps(bool p_renormalize = false, bool p_preserve_alpha_coverage = false, float p_alpha_coverage_cutoff = 0.5f);
	void convert(Format p_new_format);

	Image() = default;
	// Decodes an encoded buffer (PNG, then JPEG, then WebP) through the
	// installed memory loaders; stays empty when none succeeds.
	Image(const uint8_t *p_mem_png_jpg, int p_len);
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
};
