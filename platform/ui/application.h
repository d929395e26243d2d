#pragma once

#include <string>

#include "platform/services/env.h"

namespace platform {

// The application object's side of the toolkit: one exists while the program
// runs, and it takes the help command that F1 sends from any dialog. The
// latest one constructed is the current one until it is destroyed.
class Application {
public:
    explicit Application(Env& env = Env::Default());
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    // What the program's services work through.
    Env& env() const { return env_; }

    // The help command: asks the help engine for `contextId` in the help file
    // named like the program file with the extension ".HLP", and shows
    // "Failed to launch help." when it cannot.
    virtual void OnHelp(unsigned long contextId);

    // The program file's full path with its extension replaced by ".HLP".
    static std::string HelpFilePath();

private:
    Env& env_;
    Application* previous_;
};

}  // namespace platform
