// NOTE: placeholder definitions so the gameplay links while this module is built.
#include "game/dialogs.h"

// Every body here is empty and returns nothing, so each call has no effect on screens or state.
void dialogs_build_confirm_and_instructions() {}
void dialogs_build_portrait_and_panel() {}
void dialogs_build_help_and_congratulations() {}
void dialogs_build_dialog_text() {}
void dialogs_free() {}
void dialogs_enter_state(int) {}
void dialogs_leave_state(int) {}
// The parameters are unnamed because no body reads them. No line is shown and no callback runs.
void dialog_show(const std::string&, int, const std::string&, const std::string&) {}
void dialog_click() {}
void dialog_end() {}
void congratulations_request(const std::string&, const std::string&) {}
void congratulations_cancel() {}
void congratulations_show(const std::string&, const std::string&) {}
// Clicks and moves are taken and ignored, whatever the coordinates.
void congratulations_click(float, float) {}
void congratulations_over(float, float) {}
void help_show(const std::string&) {}
void instructions_load(const std::string&, const std::vector<InstructionCaption>&) {}
void instructions_show() {}
void confirm_show(const std::string&, const std::string&) {}
void confirm_click(float, float) {}
void confirm_over(float, float) {}
