#include "core/io/http_client.h"

#include "core/object/class_db.h"

HTTPClient *HTTPClient::create(bool p_notify_postinitialize) {
	return static_cast<HTTPClientTCP *>(ClassDB::creator<HTTPClientTCP>(p_notify_postinitialize));
}
