#pragma once

// A* path search over a graph of weighted points: AStar3D in space, AStar2D
// in the plane (it keeps an AStar3D of its own and works through it).

#include "core/object/ref_counted.h"

class AStar3D : public RefCounted {
	KXCLASS(AStar3D, RefCounted);

	// The next free point id; get_available_point_id starts from it.
	int64_t last_free_id = 0;
	// Every path search increments it first, so points tagged with an older
	// pass count as unvisited.
	uint64_t pass = 1;
	// The point table: stored capacity minus one, and the points held.
	uint32_t point_capacity_mask = 15;
	uint32_t point_count = 0;
	bool neighbor_filter_enabled = false;

protected:
	static void _bind_methods();

public:
	int64_t get_available_point_id() const { return last_free_id; }
	int64_t get_point_capacity() const { return int64_t(point_capacity_mask) + 1; }
	int64_t get_point_count() const { return point_count; }
	uint64_t get_pass() const { return pass; }
	bool is_neighbor_filter_enabled() const { return neighbor_filter_enabled; }
};

class AStar2D : public RefCounted {
	KXCLASS(AStar2D, RefCounted);

	AStar3D astar;

protected:
	static void _bind_methods();

public:
	int64_t get_available_point_id() const { return astar.get_available_point_id(); }
	int64_t get_point_capacity() const { return astar.get_point_capacity(); }
	int64_t get_point_count() const { return astar.get_point_count(); }
};
