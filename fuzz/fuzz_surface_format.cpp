// Fuzz target for the mesh surface format queries: random format words
// (reserved bits included), vertex counts and index counts go through
// mesh_surface_make_offsets_from_format and the five stride and offset
// queries. Each stride must equal the sum of the sizes of the present
// elements of its stream, each offset must lie where the elements before it
// end, and a layout whose buffers would not fit 32 bits must be refused whole.

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "servers/rendering/rendering_server.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace RenderingServerEnums;

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	// Missing index counts and refused counts report by design.
	print_error_enabled = false;
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

namespace {

// Only the format queries are used; the mesh operations do nothing.
class FormatServer : public RenderingServer {
public:
	RID mesh_create() override { return RID(); }
	void mesh_add_surface(RID p_mesh, const SurfaceData &p_surface) override {}
	void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) override {}
	int mesh_get_surface_count(RID p_mesh) const override { return 0; }
};

// The element sizes of the format, written out independently of the server.
uint32_t expected_size(uint64_t p_format, int p_array) {
	const bool compressed = (p_format >> 29) & 1;
	switch (p_array) {
		case 0:
			return (((p_format >> 25) & 1) || compressed) ? 8 : 12;
		case 1:
			return 4;
		case 2:
			return compressed ? 0 : 4;
		case 3:
			return 4;
		case 4:
		case 5:
			return compressed ? 4 : 8;
		case 6:
		case 7:
		case 8:
		case 9: {
			static const uint32_t sizes[8] = { 4, 4, 4, 8, 4, 8, 12, 16 };
			return sizes[(p_format >> (13 + 3 * (p_array - 6))) & 7];
		}
		case 10:
		case 11:
			return ((p_format >> 27) & 1) ? 16 : 8;
		default:
			return 0;
	}
}

// The stream of each array: 0 vertex, 1 normal-tangent, 2 attribute, 3 skin.
int stream_of(int p_array) {
	if (p_array == 0) {
		return 0;
	}
	if (p_array <= 2) {
		return 1;
	}
	return p_array <= 9 ? 2 : 3;
}

[[noreturn]] void fail(const char *p_what, uint64_t p_format, int p_vertices, int p_array) {
	fprintf(stderr, "%s: format %llx, %d vertices, array %d\n", p_what, (unsigned long long)p_format, p_vertices, p_array);
	__builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	static FormatServer *server = memnew(FormatServer);
	uint64_t format = 0;
	int32_t vertices = 0;
	int32_t indices = 0;
	uint8_t query_array = 0;
	const size_t need = sizeof(format) + sizeof(vertices) + sizeof(indices) + sizeof(query_array);
	if (p_size < need) {
		return 0;
	}
	memcpy(&format, p_data, sizeof(format));
	memcpy(&vertices, p_data + 8, sizeof(vertices));
	memcpy(&indices, p_data + 12, sizeof(indices));
	query_array = p_data[16];

	uint32_t offsets[ARRAY_MAX];
	uint32_t strides[4];
	server->mesh_surface_make_offsets_from_format(format, vertices, indices, offsets, strides[0], strides[1], strides[2], strides[3]);

	uint64_t sums[4] = {};
	uint64_t expected_offsets[ARRAY_MAX] = {};
	for (int i = 0; i < ARRAY_MAX - 1; i++) {
		if (!((format >> i) & 1)) {
			continue;
		}
		const int stream = stream_of(i);
		expected_offsets[i] = sums[stream] + (stream == 1 ? uint64_t(sums[0]) * uint64_t(vertices < 0 ? 0 : vertices) : 0);
		sums[stream] += expected_size(format, i);
	}
	const uint64_t count = vertices < 0 ? 0 : uint64_t(vertices);
	const bool refused = vertices < 0 || (sums[0] + sums[1]) * count > UINT32_MAX || sums[2] * count > UINT32_MAX || sums[3] * count > UINT32_MAX;

	for (int s = 0; s < 4; s++) {
		if (strides[s] != (refused ? 0 : sums[s])) {
			fail("stride differs from the sum of its elements", format, vertices, s);
		}
	}
	for (int i = 0; i < ARRAY_MAX - 1; i++) {
		if (offsets[i] != (refused ? 0 : expected_offsets[i])) {
			fail("offset differs", format, vertices, i);
		}
	}

	// The queries read the same layout with the index bit cleared.
	const uint64_t no_index = format & ~uint64_t(ARRAY_FORMAT_INDEX);
	uint32_t plain_offsets[ARRAY_MAX];
	uint32_t plain[4];
	server->mesh_surface_make_offsets_from_format(no_index, vertices, 0, plain_offsets, plain[0], plain[1], plain[2], plain[3]);
	if (server->mesh_surface_get_format_vertex_stride(format, vertices) != plain[0] ||
			server->mesh_surface_get_format_normal_tangent_stride(format, vertices) != plain[1] ||
			server->mesh_surface_get_format_attribute_stride(format, vertices) != plain[2] ||
			server->mesh_surface_get_format_skin_stride(format, vertices) != plain[3]) {
		fail("stride query differs", format, vertices, -1);
	}
	const int array = int(query_array % (ARRAY_MAX + 2)) - 1;
	const uint32_t offset = server->mesh_surface_get_format_offset(format, vertices, array);
	if (offset != ((array >= 0 && array < ARRAY_MAX) ? plain_offsets[array] : 0u)) {
		fail("offset query differs", format, vertices, array);
	}
	const uint32_t index_stride = server->mesh_surface_get_format_index_stride(format, vertices);
	const uint32_t expected_index = !(format & ARRAY_FORMAT_INDEX) ? 0 : ((vertices >= 1 && vertices <= 65536) ? 2 : 4);
	if (index_stride != expected_index) {
		fail("index stride differs", format, vertices, ARRAY_INDEX);
	}
	return 0;
}
