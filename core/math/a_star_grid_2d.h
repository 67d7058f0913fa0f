#pragma once

// AStarGrid2D: A* path search over a rectangular grid of cells.

#include "core/math/rect2i.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/object/ref_counted.h"

class AStarGrid2D : public RefCounted {
	KXCLASS(AStarGrid2D, RefCounted);

public:
	enum Heuristic : int32_t {
		HEURISTIC_EUCLIDEAN,
	};
	enum DiagonalMode : int32_t {
		DIAGONAL_MODE_ALWAYS,
	};
	enum CellShape : int32_t {
		CELL_SHAPE_SQUARE,
	};

private:
	Rect2i region;
	Vector2i size;
	Vector2 offset;
	Vector2 cell_size = Vector2(1, 1);
	// Set when a change of the grid's shape needs an update before a search.
	bool dirty = false;
	CellShape cell_shape = CELL_SHAPE_SQUARE;
	bool jumping_enabled = false;
	DiagonalMode diagonal_mode = DIAGONAL_MODE_ALWAYS;
	Heuristic default_compute_heuristic = HEURISTIC_EUCLIDEAN;
	Heuristic default_estimate_heuristic = HEURISTIC_EUCLIDEAN;
	uint64_t pass = 1;

protected:
	static void _bind_methods();

public:
	Rect2i get_region() const { return region; }
	Vector2i get_size() const { return size; }
	Vector2 get_offset() const { return offset; }
	Vector2 get_cell_size() const { return cell_size; }
	bool is_dirty() const { return dirty; }
	CellShape get_cell_shape() const { return cell_shape; }
	bool is_jumping_enabled() const { return jumping_enabled; }
	DiagonalMode get_diagonal_mode() const { return diagonal_mode; }
	Heuristic get_default_compute_heuristic() const { return default_compute_heuristic; }
	Heuristic get_default_estimate_heuristic() const { return default_estimate_heuristic; }
};
