#pragma once

// The dummy renderer's utilities: freeing reaches the dummy storages that
// own objects; everything else answers as the neutral base does.

#include "core/templates/rid.h"
#include "servers/rendering/storage/renderer_utilities.h"

namespace RendererDummy {

class Utilities : public RendererUtilities {
public:
	bool free(RID p_rid) override;
};

} // namespace RendererDummy
