#pragma once
#include "PMString.h"

class HOSTSDK_API CAlert {
public:
    // Shows a modal alert with up to three buttons (kNullString leaves one
    // out); the number of the button pressed (from 1), 0 when none was.
    static int16_t ModalAlert(const PMString& message, const PMString& button1,
                              const PMString& button2, const PMString& button3,
                              int16_t defaultButton, int16_t cancelButton);
};
