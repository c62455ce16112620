#pragma once
#include <string>
#include <string_view>

// The maker's web site, a base address to which page paths ("/Help/HelpHome.htm") are
// appended: the control center's "Cluster" and "Web Help" and the programs' help commands.
inline constexpr const char* WEB_SITE_SETTING = "dorvale\\WebSite";

// The WEB_SITE_SETTING setting without trailing slashes; else the help pages installed below
// baseDir ("<baseDir>/help"); else sourceHelpDir (the source tree's pages); both as file URLs.
std::string WebSiteAddress(const std::string& baseDir, const std::string& sourceHelpDir);

// The suite's web site for a program whose base directory is baseDir: WebSiteAddress with the
// source tree's pages as the last resort.
std::string SuiteWebSite(const std::string& baseDir);
// Where every program's help page lies: "<SuiteWebSite>/Help/<page>" (index.htm, the control
// center's page, lies in the site itself).
std::string HelpPageAddress(const std::string& baseDir, std::string_view page);

// "file://" and the absolute path, with characters outside the unreserved set and '/'
// percent-encoded.
std::string FileUrl(std::string_view path);
