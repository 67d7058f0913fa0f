#include "core/io/packet_peer.h"

#include "core/config/project_settings.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

PacketPeerStream::PacketPeerStream() {
	// The buffers hold 2^n bytes. Before the project settings exist (tools,
	// tests) the setting's default applies.
	constexpr int64_t DEFAULT_POWER = 16;
	int64_t power = DEFAULT_POWER;
	if (ProjectSettings *settings = ProjectSettings::get_singleton()) {
		power = settings->get_setting_with_override("network/limits/packet_peer_stream/max_buffer_po2");
	}
	// Past 30 the byte count overflows; a negative power is no size at all.
	if (power < 0 || power > 30) {
		ERR_PRINT(vformat("The packet buffer size power %d is out of the range 0 to 30; using %d.", power, DEFAULT_POWER));
		power = DEFAULT_POWER;
	}
	ring_buffer.resize(int(power));
	input_buffer.resize(int64_t(1) << power);
	output_buffer.resize(int64_t(1) << power);
}
