#include "scenes/table_camera.h"

#include "platform/camera.h"

namespace grumkin {

void build_table_camera(scene& s) {
    auto& cam = s.create_object(game_scene_names::camera).add_component<camera>();
    cam.position = {0.0f, 3.18f, 1.24f};
    cam.target = {0.0f, 0.1f, 9.7f};
    cam.up = {0.0f, -1.0f, 0.0f};
    // Screens up to 2:1 show the table's whole width; wider ones (phones in landscape) its height,
    // so the cards there are as large as the height allows.
    cam.vertical_fov = 55.0f;
    cam.fit_aspect = 2.0f;
}

}  // namespace grumkin
