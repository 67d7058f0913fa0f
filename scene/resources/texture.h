#pragma once

// Texture2D: the abstract 2D texture resource. Menus and status indicators
// take and return references to it as icons.

#include "core/io/resource.h"

class Texture2D : public Resource {
	KXCLASS(Texture2D, Resource);

public:
	virtual int get_width() const = 0;
	virtual int get_height() const = 0;
};
