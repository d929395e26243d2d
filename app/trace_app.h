#pragma once

// The application object: it runs the main dialog and the program ends when
// that dialog closes.
#include "platform/ui/application.h"

class CTraceApp : public platform::Application {
public:
    // Registers the help pages that F1 opens when there is no classic help
    // file, one per dialog.
    explicit CTraceApp(platform::Env& env = platform::Env::Default());

    // The start routine. Returns false: there is nothing to run after the
    // main dialog.
    bool InitInstance();
};

extern CTraceApp theApp;
