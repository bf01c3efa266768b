// Reports a message to the person at the machine: standard error always, and a
// modal box when there is a display to show it on.
#pragma once

void PlatformShowMessage(const char* title, const char* text);
// 1 when a message box may be shown: a display is present and ZEMRA_NO_DIALOG is unset.
int PlatformCanShowDialog();
