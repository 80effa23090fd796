// The maker's data shown in the information box: configuration values, kept together here so that
// they can be changed in one place.
#pragma once

namespace qv {

struct MakerInfoTable {
    const char* CompanyName;
    const char* StreetAddress;
    const char* TownStatePostalCode;
    const char* FaxNumber;
    const char* EmailAddress;
    const char* WebAddress;
};

inline constexpr MakerInfoTable MakerInfo = {
    "Tarvolt Sofware, Inc.", "100 Placeholder Road", "Anytown, ST 00000",
    "(555) 555-0199",        "info@example.com",     "http://www.example.com",
};

}  // namespace qv
