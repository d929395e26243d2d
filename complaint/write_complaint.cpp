#include "complaint/write_complaint.h"

#include "complaint/complaint_message.h"
#include "platform/services/file.h"

bool WriteComplaint(const std::string& contact, const std::string& source, platform::Env& env) {
    platform::File file(env);
    if (!file.Open(kComplaintFileName, platform::File::Mode::kCreateWrite)) return false;
    // Each piece is one write, so a full disk leaves whole pieces before the
    // one that failed. The source is written from where it lies: a large
    // message is not copied.
    for (const std::string& piece : ComplaintHeadPieces(contact)) {
        file.Write(piece.data(), piece.size());
    }
    if (!source.empty()) file.Write(source.data(), source.size());
    const std::string_view tail = ComplaintTail();
    file.Write(tail.data(), tail.size());
    file.Close();
    return true;
}
