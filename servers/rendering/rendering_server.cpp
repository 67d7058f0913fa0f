#include "servers/rendering/rendering_server.h"

RenderingServer *RenderingServer::singleton = nullptr;

RenderingServer::RenderingServer() {
	singleton = this;
}

RenderingServer::~RenderingServer() {
	singleton = nullptr;
}
