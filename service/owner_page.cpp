/*
 * Builds the HTML owner pages from registry facts. Each Render function gathers label/value fields
 * and passes them, with a title and an optional mailbox, to RenderPage, which writes the fixed
 * page shape the reader expects. RenderRecordPage turns a network record into fields, and
 * AddContactFields picks the wording by contact kind and may suggest an abuse@ address. The other
 * renderers fill fixed explanatory fields for entries that are not addresses, for special blocks
 * and for lookups that found no owner. Titles and all field text go through EscapeText inside
 * RenderPage.
 */
#include "service/owner_page.h"

#include "service/page_text.h"

namespace service {

namespace {

// An empty value adds no field, so gaps in a record leave no bare "Label: " lines.
void AddIfSet(std::vector<Field>& fields, const char* label, const std::string& value) {
    if (!value.empty()) fields.push_back({label, value});
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// The kept flag appends a note that the facts were served from an earlier lookup rather than asked
// for now.
std::string RegistryLine(const RegistryAsked& registry) {
    return registry.name + ", asked " + registry.url +
           (registry.kept ? " (answer kept from an earlier lookup)" : "");
}

// Adds the contact lines for one of the four contact kinds, then a suggested complaint address, a
// phone line and the contact's remarks, in that order.
void AddContactFields(std::vector<Field>& fields, const Contact& contact) {
    // An empty role reads as "only", giving wording such as "the network's only contact".
    const std::string role = contact.role.empty() ? "only" : contact.role;
    switch (contact.kind) {
        case Contact::Kind::kAbuse:
            fields.push_back({"Abuse mailbox", contact.mailbox});
            break;
        case Contact::Kind::kNetworkContact:
            fields.push_back(
                {"Contact", contact.mailbox + " (the network's " + role + " contact)"});
            fields.push_back({"Note", "The abuse contact in the record, " +
                                          contact.registryMailbox +
                                          ", is the national registry's, which answers for a whole "
                                          "country. The complaint goes to the network's own " +
                                          role + " contact instead."});
            break;
        case Contact::Kind::kNotAbuse:
            fields.push_back({"Contact", contact.mailbox + " (" + role + " contact)"});
            fields.push_back({"Note",
                              "The registry lists no abuse contact with a mailbox for this "
                              "network. This is its " +
                                  role + " contact, not an abuse contact."});
            break;
        case Contact::Kind::kNone:
            fields.push_back({"Abuse mailbox", "none"});
            fields.push_back({"Note", contact.why + " No complaint address can be given."});
            break;
    }
    if (!contact.mailbox.empty()) {
        const std::size_t at = contact.mailbox.find('@');
        if (contact.mailbox.compare(0, at, "abuse") != 0) {
            const std::string domain = contact.mailbox.substr(at + 1);
            fields.push_back(
                {"Complaint to", "abuse@" + domain +
                                     " (the complaint goes to abuse@ the contact's domain; you may "
                                     "change it to " +
                                     contact.mailbox + " in your mail program)"});
        }
    }
    // The phone is labelled an abuse phone for an abuse contact, and for a kNone contact that
    // still carries a handle.
    const bool abuse = contact.kind == Contact::Kind::kAbuse ||
                       (contact.kind == Contact::Kind::kNone && !contact.handle.empty());
    AddIfSet(fields, abuse ? "Abuse phone" : "Phone", contact.phone);
    for (const std::string& remark : contact.remarks) fields.push_back({"Contact remark", remark});
}

}  // namespace

std::string RenderPage(std::string_view title, std::string_view mailbox,
                       const std::vector<Field>& fields) {
    const std::string escapedTitle = EscapeText(title);
    std::string page;
    page.reserve(1024);
    // The title is escaped once and used twice, in TITLE and in the FONT line below.
    page += "<HTML><HEAD><TITLE>" + escapedTitle + "</TITLE></HEAD><BODY>\n";
    if (!mailbox.empty()) {
        // The mailbox passed UsableMailbox: letters, digits, "._%+-@" only.
        page += "<P>Report abuse to <A HREF=\"mailto:";
        page += mailbox;
        page += "\">";
        page += mailbox;
        page += "</A></P>\n";
    }
    // "<FONT SIZE=\"+1\">" is 16 bytes: the reader takes the title from there.
    page += "<P><FONT SIZE=\"+1\">" + escapedTitle + "</FONT></P>\n";
    page += "<DL>\n";
    for (const Field& field : fields) {
        // Label and value are escaped together as one line, so a field can never spill onto a
        // second page line or carry a reader marker.
        page += "<DT>" + EscapeText(field.label + ": " + field.value) + "\n";
    }
    page += "</DL>\n</BODY>\n</HTML>\n";
    return page;
}

// Builds the record's fields in a fixed order (address, network, range, names, country, contact,
// dates, registry) and links the contact mailbox; an empty mailbox gives no link.
std::string RenderRecordPage(const NetworkRecord& record, std::string_view address,
                             const RegistryAsked& registry) {
    std::vector<Field> fields;
    fields.push_back({"Address", std::string(address)});
    std::string range;
    if (!record.startAddress.empty() || !record.endAddress.empty())
        range = record.startAddress + " - " + record.endAddress;
    // Some registries use the range as the handle.
    if (record.handle != range) AddIfSet(fields, "Network", record.handle);
    if (!record.cidrs.empty())
        range += (range.empty() ? "" : " ") + ("(" + Join(record.cidrs, ", ") + ")");
    AddIfSet(fields, "Range", range);
    AddIfSet(fields, "Network name", record.name);
    AddIfSet(fields, "Owner", record.owner);
    AddIfSet(fields, "Country", record.country);
    AddContactFields(fields, record.contact);
    AddIfSet(fields, "Registered", record.registered);
    AddIfSet(fields, "Last changed", record.lastChanged);
    fields.push_back({"Registry", RegistryLine(registry)});
    return RenderPage("Owner of " + std::string(address), record.contact.mailbox, fields);
}

// No mailbox is passed here or in the next two pages, so none of them has a mailto link.
std::string RenderNotAnAddressPage(std::string_view entry) {
    return RenderPage("Not an IPv4 address", "",
                      {{"Entry", std::string(entry)},
                       {"Problem",
                        "This route entry is not an IPv4 address (four numbers from 0 to 255 "
                        "separated by dots), so no owner can be looked up."},
                       {"What to do", "Choose another entry of the message route."}});
}

std::string RenderSpecialBlockPage(std::string_view address, const SpecialBlock& block) {
    return RenderPage(std::string(address) + " is in a private or special network", "",
                      {{"Address", std::string(address)},
                       {"Block", std::string(block.cidr) + " (" + block.name + ")"},
                       {"Purpose", block.purpose},
                       {"Problem",
                        "This hop is inside a private or special network, not on the public "
                        "Internet; no registry names an owner for it."},
                       {"What to do",
                        "Choose another entry of the message route, one that was added by a "
                        "server on the public Internet."}});
}

std::string RenderProblemPage(std::string_view address, std::string_view title,
                              const RegistryAsked& registry, std::string_view problem,
                              std::string_view advice) {
    std::vector<Field> fields{{"Address", std::string(address)}};
    // The registry line appears only when a registry was picked, and the advice only when given.
    if (!registry.name.empty()) fields.push_back({"Registry", RegistryLine(registry)});
    fields.push_back({"Problem", std::string(problem)});
    if (!advice.empty()) fields.push_back({"What to do", std::string(advice)});
    return RenderPage(std::string(title) + " " + std::string(address), "", fields);
}

}  // namespace service
