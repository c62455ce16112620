/*
 * Builds the help site's base address from the configured setting, else the installed help pages,
 * else the source tree's pages, the latter two as percent-encoded file URLs. HelpPageAddress
 * appends "/Help/" and a page to whatever SuiteWebSite chooses.
 */
#include "classlib/base/WebSite.h"

#include <filesystem>

#include "classlib/base/Registry.h"

// Every byte outside the kept set becomes % plus its high and low nibble in hex; a space (0x20)
// becomes %20.
std::string FileUrl(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 15]);
        }
    }
    return url;
}

std::string WebSiteAddress(const std::string& baseDir, const std::string& sourceHelpDir) {
    std::string site;
    if (RegistryGet(RegistryRoot::ClassesRoot, WEB_SITE_SETTING, site) == 0 && !site.empty()) {
        // At least one character is kept, so a setting of "/" stays "/".
        while (site.size() > 1 && site.back() == '/')
            site.pop_back();
        return site;
    }
    std::error_code ec;
    const std::filesystem::path installed = std::filesystem::absolute(baseDir + "/help", ec);
    // An empty baseDir would name "/help" under the root directory, so it is skipped.
    if (!baseDir.empty() && std::filesystem::exists(installed / "index.htm", ec)) {
        return FileUrl(installed.lexically_normal().string());
    }
    return FileUrl(sourceHelpDir);
}

std::string SuiteWebSite(const std::string& baseDir) {
    return WebSiteAddress(baseDir, KOLVANE_SOURCE_HELP_DIR);
}

std::string HelpPageAddress(const std::string& baseDir, std::string_view page) {
    return SuiteWebSite(baseDir) + "/Help/" + std::string(page);
}
