#pragma once

#include <string>
#include <string_view>

#include "platform/ui/screen.h"

namespace grumkin {

/// `relative` resolved against the page's own address (same origin, so fetch may read it).
std::string page_relative_url(std::string_view relative);

/// Opens an http or https address in a new tab, without giving it a hold on this page. Other
/// addresses are refused (false).
bool open_in_new_tab(const std::string& url);

/// Turns the browser's back gesture (and back button) into the game's back key: the page keeps
/// one history entry of its own to step back from. Call once.
void trap_back_gesture();
/// True once per back gesture since the last call.
bool take_back_gesture();

/// Leaves the game the way the player came in: the frame loop has ended, the page steps back in
/// the browser's history past its own entry; the page says the game has closed.
void leave_page();

/// Whether the system asks for reduced motion (`prefers-reduced-motion: reduce`) now: a listener
/// on the media query keeps the answer up to date while the page runs. Cheap enough for every frame.
bool system_prefers_reduced_motion();

/// What WebGL says it draws with (the unmasked renderer where the browser gives it, else its
/// RENDERER), from a context of a canvas of its own made as the page's script started
/// (platform/web/page_early.js, a --pre-js of the page); empty when the page has no WebGL.
std::string webgl_renderer_name();

/// Value of the page address's query parameter `name`, empty when absent.
std::string page_query(std::string_view name);

/// Starts following the page's safe area (CSS `env(safe-area-inset-*)`, which a phone's notch and
/// home bar give with `viewport-fit=cover`): read at once, and again whenever the page is resized
/// or turned or the insets change. Call once.
void watch_safe_area();
/// The insets in CSS pixels (the window's points) when they changed since the last call, the
/// first call included; false otherwise.
bool take_safe_area(safe_insets& out);

}  // namespace grumkin
