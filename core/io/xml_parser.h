#pragma once

// XMLParser: a pull parser that walks an XML text node by node.

#include "core/object/ref_counted.h"

class XMLParser : public RefCounted {
	KXCLASS(XMLParser, RefCounted);

public:
	enum NodeType : int32_t {
		NODE_NONE,
	};

private:
	NodeType node_type = NODE_NONE;

public:
	NodeType get_node_type() const { return node_type; }
};
