/*
 * Opens a short-lived connection to the Wayland display, listens to its registry and sums up the
 * announced globals in one offer. The registry handler notes a seat and binds outputs, whose scale
 * events then raise the largest scale. Both handlers write into the same Findings on the caller's
 * stack, so it has to outlive the round trips that dispatch them.
 */
#include "platform/window/wayland_display.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace arcdemo::platform {
namespace {

// wl_output's scale event came with version 2.
constexpr std::uint32_t output_version_with_scale = 2;

struct Findings {
  WaylandDisplayOffer offer;
  std::vector<wl_output*> outputs;
};

void on_output_scale(void* data, wl_output* /*output*/, std::int32_t factor) {
  // Starts from 1 and only grows: outputs of scale 1, 2 and 1 give 2, in whatever order they
  // report.
  auto& offer = static_cast<Findings*>(data)->offer;
  offer.largest_output_scale = std::max(offer.largest_output_scale, static_cast<int>(factor));
}

// Every event of the version bound needs a handler; only the scale counts.
const wl_output_listener output_listener{
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t, const char*, const char*, std::int32_t) {},
    .mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    .done = [](void*, wl_output*) {},
    .scale = on_output_scale,
    .name = nullptr,         // version 4
    .description = nullptr,  // version 4
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  auto& findings = *static_cast<Findings*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    findings.offer.has_seat = true;
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 &&
             version >= output_version_with_scale) {
    // Bound at version 2 even if the compositor offers 4, so it never sends the name and
    // description events, whose handlers are null. An output offered at version 1 is not bound and
    // leaves the scale as it was.
    auto* output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, output_version_with_scale));
    wl_output_add_listener(output, &output_listener, &findings);
    findings.outputs.push_back(output);
  }
}

const wl_registry_listener registry_listener{
    .global = on_global, .global_remove = [](void*, wl_registry*, std::uint32_t) {}};

}  // namespace

std::optional<WaylandDisplayOffer> ask_wayland_display() {
  const char* handed_over = std::getenv("WAYLAND_SOCKET");
  if (handed_over != nullptr && *handed_over != '\0') return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  Findings findings;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &findings);
  // The first round trip brings the globals, the second the outputs' events.
  const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
  // Also done after a failed round trip: the proxies belong to the connection and must go before
  // it is closed. What was found until then is dropped.
  for (wl_output* output : findings.outputs) wl_output_destroy(output);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return findings.offer;
}

}  // namespace arcdemo::platform
