/*
 * Holds the program's built-in resources as static data that lives for the whole run: an icon in
 * two XPM sizes, the main and About dialog templates, one menu string and a version record. The
 * lookup functions at the end map resource ids to these objects and return nullptr or an empty
 * string for ids they do not know. CreateTemplateControls turns the templates into widgets.
 */
#include "res/resources.h"

#include <array>

#include "platform/ui/dialog_template.h"
#include "res/resource.h"

namespace res {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kNoId;
namespace s = platform;

// Icon 128: an envelope with a warning mark, 32 by 32 and 16 by 16, in colours
// of the 16-colour palette.
const char* const kAppIcon32[] = {
    "32 32 5 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "b c #808000",
    "r c #FF0000",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..kkkwwwwwwwwwwwwwwwwwwwwwwkkk..",
    "..kwwkwwwwwwwwwwwwwwwwwwwwkwwk..",
    "..kwwwkkwwwwwwwwwwwwwwwwkkwwwk..",
    "..kwwwwwkwwwwwwwwwwwwwwkwwwwwk..",
    "..kwwwwwwkwwwwwwwwwwwwkwwwwwwk..",
    "..kwwwwwwwkkwwwwwwwwkkwwwwwwwk..",
    "..kwwwwwwwwwkwwwwwwkwwwwwwwwwk..",
    "..kwwwwwwwwwwkkwwkkwwwwwrwwwwk..",
    "..kwwwwwwwwwwwwkkwwwwrrrrrrrwk..",
    "..kwwwwwwwwwwwwwwwwwrrrrwwrrrk..",
    "..kwwwbwwwbwwwbwwwbrrrrrwwrrrr..",
    "..kwwbwwwbwwwbwwwbrrrrrrwwrrrrr.",
    "..kwbwwwbwwwbwwwbwrrrrrrwwrrrrr.",
    "..kbwwwbwwwbwwwbwwrrrrrrwwrrrrr.",
    "..kwwwbwwwbwwwbwwrrrrrrrwwrrrrrr",
    "..kwwbwwwbwwwbwwwbrrrrrrrrrrrrr.",
    "..kwbwwwbwwwbwwwbwrrrrrrwwrrrrr.",
    "..kbwwwbwwwbwwwbwwrrrrrrwwrrrrr.",
    "..kkkkkkkkkkkkkkkkkrrrrrrrrrrr..",
    "....................rrrrrrrrr...",
    ".....................rrrrrrr....",
    "........................r.......",
    "................................",
    "................................",
};

// The smaller image, with the same colour key lines as kAppIcon32 and its rows packed several to a
// line.
const char* const kAppIcon16[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "w c #FFFFFF",
    "b c #808000",      "r c #FF0000",      "................", "................",
    "................", ".kkkkkkkkkkkkkk.", ".kkkwwwwwwwwkkk.", ".kwwkwwwwwwkwwk.",
    ".kwwwkkwwkkwwwk.", ".kwwwwwkkwwwrwk.", ".kwwwwwwwwrrwrr.", ".kwbwwbwwrrrwrrr",
    ".kbwwbwwbrrrwrrr", ".kwwbwwbrrrrwrrr", ".kwbwwbwwrrrrrrr", ".kkkkkkkkrrrwrrr",
    "..........rrrrr.", "............r...",
};
// MakeIcon adds these images in this order, so the icon offers both sizes and Qt picks the nearer
// one for each use.
constexpr std::array<const char* const*, 2> kAppIconImages = {kAppIcon32, kAppIcon16};
// One object serves both FindIcon(IDI_APP) and the About dialog's icon control.
const platform::IconResource kAppIcon = {IDI_APP, kAppIconImages};

// Edits built with this style always show both scroll bars and, through kAutoHScroll, do not wrap
// lines.
constexpr unsigned kEditStyle =
    s::kVScroll | s::kHScroll | s::kAutoHScroll | s::kSunkenEdge | s::kTabStop;
constexpr unsigned kTopButton = s::kTabStop | s::kRaisedEdge;

// Coordinates are in dialog units, given as x, y, width and height. Tab order follows this array,
// not the layout: Clear text sits beside Open but is reached last. The route combo's 35-unit
// height includes its dropped-down list, which becomes the number of visible items. The group
// boxes come late in the array but are lowered beneath the other controls.
const ControlTemplate kTraceControls[] = {
    {ControlKind::kPushButton, IDC_OPEN, "Open", 10, 30, 91, 13, s::kTabStop | s::kDefaultButton},
    {ControlKind::kEdit, IDC_SOURCE_TEXT, "", 10, 45, 185, 166, kEditStyle},
    {ControlKind::kPushButton, IDC_UPDATE, "Update", 155, 216, 40, 13, s::kTabStop},
    {ControlKind::kComboBox, IDC_ROUTE, "", 63, 216, 88, 35, s::kVScroll | s::kTabStop},
    {ControlKind::kPushButton, IDC_CHECK_IP, "Check this IP", 10, 233, 185, 13, s::kTabStop},
    {ControlKind::kEdit, IDC_RESULTS_TEXT, "", 210, 30, 180, 199, kEditStyle | s::kReadOnly},
    {ControlKind::kPushButton, IDC_SEND_COMPLAINT, "Send complaint", 210, 233, 180, 13,
     s::kTabStop},
    {ControlKind::kPushButton, IDC_TUTORIAL, "Tutorial", 5, 2, 63, 17, kTopButton},
    {ControlKind::kPushButton, IDC_ABOUT, "About", 71, 2, 63, 17, kTopButton},
    {ControlKind::kPushButton, IDC_HELP_FILE, "Help", 138, 2, 63, 17, kTopButton},
    {ControlKind::kPushButton, IDC_WEBSITE, "Fenwold Software Website", 205, 2, 108, 17,
     kTopButton},
    {ControlKind::kPushButton, IDC_DONATIONWARE, "Donationware Policy", 317, 2, 78, 17, kTopButton},
    {ControlKind::kGroupBox, kNoId, "Source message", 5, 20, 195, 230, s::kCentre},
    {ControlKind::kStatic, kNoId, "Message route:", 11, 218, 51, 8, s::kGroup},
    {ControlKind::kGroupBox, kNoId, "Results", 205, 20, 190, 230, s::kCentre},
    {ControlKind::kPushButton, IDC_CLEAR_TEXT, "Clear text", 104, 30, 91, 13, s::kTabStop},
};

// The controls fit inside the 401 by 255 units given here: the rightmost top button ends at 317 +
// 78 = 395, and the group boxes reach down to 20 + 230 = 250.
const DialogTemplate kTraceDialog = {IDD_TRACE_DIALOG,
                                     "Brindle 1.4B",
                                     401,
                                     255,
                                     "MS Sans Serif",
                                     8,
                                     s::kCaption | s::kSystemMenu | s::kMinimizeBox | s::kAppWindow,
                                     kTraceControls};

// When built, the icon's 21 by 20 unit box is replaced by 32 by 32 pixels. OK uses
// platform::kIdOk, so its click runs the dialog's command for that id. Only OK and Donationware
// take focus.
const ControlTemplate kAboutControls[] = {
    {ControlKind::kIcon, kNoId, "", 7, 7, 21, 20, 0, &kAppIcon},
    {ControlKind::kStatic, kNoId, "Brindle", 35, 7, 56, 8, s::kNoPrefix | s::kGroup},
    {ControlKind::kPushButton, platform::kIdOk, "OK", 106, 29, 119, 14,
     s::kDefaultButton | s::kTabStop | s::kGroup},
    {ControlKind::kStatic, kNoId, "Lead programming: Brindle team", 109, 7, 112, 11,
     s::kCentre | s::kGroup},
    {ControlKind::kStatic, kNoId, "Version 1.4 Beta", 33, 17, 57, 8, s::kGroup},
    {ControlKind::kStatic, kNoId, "Copyright (C) 2026 Fenwold Software", 5, 53, 219, 9,
     s::kCentre | s::kGroup},
    {ControlKind::kStatic, kNoId, "Special thanks to: our contributors", 109, 18, 112, 11,
     s::kCentre | s::kGroup},
    {ControlKind::kPushButton, IDC_ABOUT_DONATIONWARE, "Donationware...", 5, 29, 85, 14,
     s::kTabStop | s::kSunkenEdge},
    {ControlKind::kRule, kNoId, "", 3, 49, 224, 2, s::kSunkenEdge},
    {ControlKind::kRule, kNoId, "", 3, 63, 224, 2, s::kSunkenEdge},
};

// Unlike the main dialog, it has no kMinimizeBox or kAppWindow.
const DialogTemplate kAboutDialog = {
    IDD_ABOUT_DIALOG, "About Brindle", 230, 70, "MS Sans Serif", 8, s::kCaption | s::kSystemMenu,
    kAboutControls};

// Fields are set by position and must follow VersionRecord's member order. The two four-number
// arrays and their text forms state the same versions and must be changed together.
const VersionRecord kVersion = {
    {1, 4, 0, 0},
    {1, 4, 0, 0},
    "application",
    "32-bit Windows",
    "1, 4, 0, 0",
    "1, 4, 0, 0",
    "Brindle",
    "Brindle",
    "Brindle.EXE",
    "Brindle Application",
    "Brindle",
    "Fenwold Software",
    "Copyright (C) 2026 Fenwold Software",
};

}  // namespace

// Returns pointers to static templates that stay valid for the whole run; any other id gives
// nullptr.
const platform::DialogTemplate* FindDialogTemplate(int id) {
    switch (id) {
        case IDD_TRACE_DIALOG:
            return &kTraceDialog;
        case IDD_ABOUT_DIALOG:
            return &kAboutDialog;
        default:
            return nullptr;
    }
}

// Only IDS_ABOUT_MENU has text. The ampersand marks the mnemonic once the text is used as a Qt
// action's text.
std::string LoadString(int id) {
    return id == IDS_ABOUT_MENU ? "&About Brindle..." : "";
}

// This is the same kAppIcon object that the About dialog's icon control points to.
const platform::IconResource* FindIcon(int id) {
    return id == IDI_APP ? &kAppIcon : nullptr;
}

const VersionRecord& Version() {
    return kVersion;
}

}  // namespace res
