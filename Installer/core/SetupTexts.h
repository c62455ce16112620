/*
 * Collects the installer's user-visible strings as compile-time constants in one namespace,
 * grouped by the page or message that shows them, so wording can change without touching the state
 * machine or the window code.
 */
#pragma once

// The installer's own texts: window, pages, questions and messages.
namespace SetupTexts {

inline constexpr const char* WINDOW_TITLE = "Kolvane Setup -32-";
inline constexpr const char* PROGRAM_CLASS = "Setup";

inline constexpr const char* INSTALL_LABEL = "Install Kolvane";
inline constexpr const char* UNINSTALL_LABEL = "Uninstall Kolvane";
inline constexpr const char* EXIT_LABEL = "Exit Installer";
inline constexpr const char* WELCOME =
    "Welcome to the Kolvane setup. To proceed select an option from above.";

inline constexpr const char* LICENSE_HEADING = "Kolvane License";
inline constexpr const char* LICENSE_QUESTION = "Do you agree to the license terms?";
inline constexpr const char* AGREE = "Agree";
inline constexpr const char* DECLINE = "Decline";

inline constexpr const char* DIRECTORY_HEADING = "Select Installation Directory";
// Each element is one display line of the directory page's paragraph. The breaks are fixed here
// rather than wrapped, so rewording means rebalancing the neighbouring elements.
inline constexpr const char* DIRECTORY_LINES[] = {
    "Setup will install Kolvane in the directory",  "selected below. You can choose not to install",
    "Kolvane by clicking CANCEL to exit setup. To", "Install to a different directory click BROWSE",
    "and then select another directory.",
};
inline constexpr const char* DIRECTORY_BELOW = "Kolvane will be installed in the directory below:";
inline constexpr const char* BROWSE = "Browse";
inline constexpr const char* OK = "OK";
inline constexpr const char* CANCEL = "Cancel";
inline constexpr const char* DIRECTORY_BOX = "Installation directory";
// The folder browser's title (the original passed a placeholder text).
inline constexpr const char* BROWSE_TITLE = "Select Installation Directory";

// Likewise, one element per displayed line of the finished page.
inline constexpr const char* FINISHED_LINES[] = {
    "Installation Complete.",
    "Thank you for installing Kolvane.",
    "Click on DONE below to exit Setup.",
};
inline constexpr const char* DONE = "Done";
inline constexpr const char* LICENSE_BOX = "License terms";

inline constexpr const char* NOTE = "Note:";
inline constexpr const char* QUERY = "Query:";
inline constexpr const char* EXITING = "Exiting Kolvane Setup";
inline constexpr const char* ASK_UNINSTALL = "Uninstall Kolvane?";
inline constexpr const char* ASK_CREATE = "Folder does not exist. Shall I Create?";
inline constexpr const char* ACTION_CANCELLED = "Action Cancelled";
inline constexpr const char* UNABLE_TO_CREATE = "Unable to create directory.";
inline constexpr const char* ALREADY_EXISTS = "File Already exists";
inline constexpr const char* PATH_NOT_FOUND = "Path not found";
inline constexpr const char* ASK_SHORTCUT = "Shall I create a shortcut to Kolvane on the Desk Top?";
// The three shortcut failures differ only in the code in parentheses, so each text must stay
// distinct for a message to tell which step failed.
inline constexpr const char* SHORTCUT_P1 = "Unable to create shortcut (P1).";
inline constexpr const char* SHORTCUT_P2 = "Unable to create shortcut (P2).";
inline constexpr const char* SHORTCUT_P6 = "Unable to create shortcut (P6).";
// Contains a printf-style %s and needs exactly one string argument; the placeholder must stay when
// the text is reworded.
inline constexpr const char* SHORTCUT_SAVED = "Shortcut saved as %s";
// Also takes one %s; the adjacent literals join into a single string at compile time.
inline constexpr const char* SHORTCUT_NO_DESKTOP =
    "No shortcut was made: the desktop folder %s does not exist and cannot be created. Kolvane "
    "starts from the applications menu.";
inline constexpr const char* UNINSTALL_INCOMPLETE =
    "One or more components could not be found during uninstall.";
// The embedded newlines fix where this message breaks its lines.
inline constexpr const char* UNINSTALLED =
    "Kolvane has been uninstalled. Directories and data files may still exist\n"
    "and can be saved or manually removed. The program Setup is also not\n"
    "automatically removed.";

}  // namespace SetupTexts
