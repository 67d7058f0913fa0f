#include "core/math/a_star_grid_2d.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"

void AStarGrid2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_cell_size"), &AStarGrid2D::get_cell_size);
	ClassDB::bind_method(D_METHOD("is_dirty"), &AStarGrid2D::is_dirty);
}
