#include "lookup/parse_results.h"

#include <utility>

#include "lookup/page_lines.h"
#include "lookup/results_page.h"
#include "platform/services/file.h"

ParsedResults ReadResultsFile(platform::Env& env) {
    ParsedResults parsed;
    platform::File file(env);
    // Only our own working file is read: a link planted under its name is
    // not followed, as the download did not write through it either.
    if (!file.Open(kResultsFileName, platform::File::Mode::kReadNoLink)) return parsed;
    std::string bytes = file.AllocateBuffer(file.GetLength());
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    // The file is gone before its text is looked at.
    platform::File::Remove(kResultsFileName, env);
    const std::string_view text = PageText(bytes);
    parsed.contact = ExtractContactDomain(text);
    parsed.results = ExtractResultsText(text);
    return parsed;
}
