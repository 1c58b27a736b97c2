// NOTE: placeholder definitions so the gameplay links while this module is built.
#include "game/hidden_objects.h"

void ho_init() {}
void ho_build_halo() {}
void ho_build_emitters() {}
void ho_clear() {}
void ho_release() {}
void hidden_objects_init(const std::string&, int) {}
int ho_add(const std::string&, const std::string&, int, int, int, float, float) {
    return 0;
}
void ho_stroke(const std::string&, int) {}
void ho_take_effect(const std::string&, int) {}
void ho_hint(int) {}
void ho_set_group_object(const std::string&, int) {}
void ho_cancel_hint() {}
void ho_set_current_group(int) {}
void ho_request_rebuild() {}
void ho_rebuild_if_requested() {}
