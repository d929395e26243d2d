#pragma once

// The complaint message: a fixed head addressed to the contact domain, the
// source message byte for byte, and a fixed tail.

#include <array>
#include <string>
#include <string_view>

// The complaint file's fixed relative name; it lands in the current directory.
inline constexpr char kComplaintFileName[] = "abuse000.eml";

// The part before the source as the six pieces that are each written in one
// write, for the contact domain `contact` ("@" and the domain), written up to
// its first CR or LF (see ContactDomainLine):
//   "To: abuse", the contact domain, CR LF
//   "CC: postmaster", the contact domain, CR LF
//   the subject line and CR LF
//   the MIME header lines and the empty line that ends the header
//   the request, framed by empty lines
//   a separator line of 69 "=" and an empty line
// With c the length written of the contact domain they hold 287 + 2c bytes.
std::array<std::string, 6> ComplaintHeadPieces(std::string_view contact);

// The head pieces joined: the complaint up to the source.
std::string ComplaintHead(std::string_view contact);

// The part after the source: the separator line again and an empty line
// (73 bytes).
std::string_view ComplaintTail();
