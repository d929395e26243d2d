/*
 * Turns any exception escaping a command body into one message box: RunReportingErrors catches
 * everything and hands it to ReportCurrentError, which rethrows the exception in flight to sort it
 * by type and pick the text and icon.
 */
#include "platform/ui/error_report.h"

#include <new>
#include <string>

#include "platform/services/errors.h"
#include "platform/services/file_causes.h"

namespace platform {

namespace {

void ReportCurrentError(MessageIcon icon, const char* fallbackText) {
    try {
        // Rethrows the exception being handled, so this may only run inside a catch block; outside
        // one it calls std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        MessageBox("Out of memory.", MessageIcon::kExclamation, true);
    } catch (const FileError& e) {
        MessageBox(FileErrorText(e.cause(), e.path()), icon);
    } catch (const NetworkError& e) {
        MessageBox(e.text().empty() ? std::string("Internal application error.") : e.text(), icon);
    } catch (const std::exception& e) {
        const char* what = e.what();
        MessageBox(what != nullptr && *what != '\0' ? what : fallbackText, icon);
    } catch (...) {
        MessageBox(fallbackText, icon);
    }
}

}  // namespace

bool RunReportingErrors(const std::function<void()>& body, MessageIcon icon,
                        const char* fallbackText) {
    try {
        body();
        return true;
    } catch (...) {
        ReportCurrentError(icon, fallbackText);
        return false;
    }
}

}  // namespace platform
