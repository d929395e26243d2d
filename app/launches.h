#pragma once

#include "platform/services/env.h"

// What the launch buttons hand to the desktop shell. Each launch is one open
// request, shown maximised, whose outcome is not looked at.
struct Launch {
    const char* file;
    const char* parameters;
};

// The maker's home page, which the Website button opens. Fixed when the
// program is built.
extern const char kHomePage[];

Launch TutorialLaunch();
Launch WebsiteLaunch();
Launch HelpFileLaunch();
Launch DonationwareLaunch();

// Hands `launch` to the desktop shell through `env`; the outcome is not looked at.
void RunLaunch(const Launch& launch, platform::Env& env);
