#pragma once

#include <string>

#include "platform/services/env.h"

// Creates "abuse000.eml" in the current directory through `env` (or cuts an
// existing one to length 0; a symbolic link is not followed and nobody else
// may open the file meanwhile), writes the complaint head, `source` and the
// tail, each in one write (an empty source is not written), and closes it.
// Returns false, having written nothing, when the file cannot be created. A
// write that fails or falls short, or a failed close, raises
// platform::FileError; the file then stays as far as it was written.
bool WriteComplaint(const std::string& contact, const std::string& source,
                    platform::Env& env = platform::Env::Default());
