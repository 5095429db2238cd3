#pragma once
// The texts that put Vestrolande into the system's application menu.

#include <string>
#include <string_view>

// A PowerShell single-quoted string holding `text`. PowerShell ends such a string at a plain
// apostrophe and also at the typographic single quotes (U+2018 to U+201B), so each of them is
// doubled.
std::string powerShellQuoted(std::string_view text);

// The PowerShell script that creates or updates the Start-menu shortcut `shortcutFile` to
// `target`, started in the target's folder and showing the target's first icon.
std::string shortcutScript(std::string_view shortcutFile, std::string_view target, std::string_view targetFolder);

// A freedesktop.org desktop entry that starts `target`, with `iconFile` as its icon when that
// is not empty.
std::string desktopEntry(std::string_view target, std::string_view iconFile);
