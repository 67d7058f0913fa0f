#pragma once

// RendererCompositor: the renderer the rendering server drives. The display
// server chosen at start-up selects it before the rendering server exists,
// by setting the class-wide factory and the low-end flag. The compositor
// owns the storages and the 2D and 3D renderers and presents frames.

#include "core/io/image.h"
#include "core/math/color.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/vector2.h"
#include "core/templates/rid.h"
#include "servers/rendering/rendering_server_enums.h"

#include <cstdint>

class RendererCanvasRender;
class RendererSceneRender;
class RendererFog;
class RendererGI;
class RendererLightStorage;
class RendererMaterialStorage;
class RendererMeshStorage;
class RendererParticlesStorage;
class RendererTextureStorage;
class RendererUtilities;

// One viewport image to copy to a screen.
struct ScreenBlit {
	RID render_target;
	Rect2 src_rect = Rect2(0.0f, 0.0f, 1.0f, 1.0f);
	Rect2i dst_rect;
	struct {
		bool use_layer = false;
		uint32_t layer = 0;
	} multi_view;
	struct {
		bool apply = false;
		Vector2 eye_center;
		float k1 = 0.0f;
		float k2 = 0.0f;
		float upscale = 1.0f;
		float aspect_ratio = 1.0f;
	} lens_distortion;
};

class RendererCompositor {
public:
	using FactoryFunction = RendererCompositor *(*)();

	// Called by the rendering server when it is set up, to create its renderer.
	static FactoryFunction factory;
	// Whether the selected renderer is the low-end (compatibility) one.
	static bool low_end_mode;

	// The renderer of the selected factory, or null when none is selected.
	static RendererCompositor *create();
	static bool is_low_end() { return low_end_mode; }

	virtual RendererCanvasRender *get_canvas() = 0;
	virtual RendererSceneRender *get_scene() = 0;
	virtual RendererFog *get_fog() = 0;
	virtual RendererGI *get_gi() = 0;
	virtual RendererLightStorage *get_light_storage() = 0;
	virtual RendererMaterialStorage *get_material_storage() = 0;
	virtual RendererMeshStorage *get_mesh_storage() = 0;
	virtual RendererParticlesStorage *get_particles_storage() = 0;
	virtual RendererTextureStorage *get_texture_storage() = 0;
	virtual RendererUtilities *get_utilities() = 0;

	// Shows the boot image on the screen at once.
	virtual void set_boot_image(const Ref<Image> &p_image, const Color &p_color, RenderingServerEnums::SplashStretchMode p_stretch_mode, bool p_use_filter) {}
	virtual void initialize() {}
	virtual void start_frame(double p_frame_step) {}
	virtual void blit_to_screen(int p_screen, const ScreenBlit *p_blits, int p_amount) {}
	// Whether each viewport is copied to its screen as soon as it is drawn.
	virtual bool uses_immediate_blit() const { return false; }
	// Presents the screen (swap) or waits for the GPU to finish.
	virtual void finish_screen_output(bool p_swap_buffers) {}
	virtual void close_frame(bool p_swap_buffers) {}
	virtual void finalize() {}
	virtual uint64_t get_frame_number() const { return 0; }
	virtual double get_frame_delta_time() const { return 0.0; }
	virtual double get_total_time() const { return 0.0; }
	virtual bool can_create_resources_async() const { return false; }

	virtual ~RendererCompositor() = default;
};
