#pragma once
// How a request path maps onto the embedded files, and how the page is prepared for this host.

#include <string>
#include <string_view>

// The embedded file a decoded URL path asks for: the path cleaned, without its leading slash,
// "index.html" for the root and the app icon for favicon.ico.
std::string staticFileName(std::string_view decodedPath);

// The Content-Type for a file name, chosen by its extension without regard to case.
std::string_view contentTypeFor(std::string_view name);

// Whether an Accept-Encoding value lets gzip be sent: gzip (or x-gzip) listed with a quality
// above zero, or else `*` so listed. Names are compared without regard to case.
bool acceptsGzip(std::string_view acceptEncoding);

// Writes the token, platform and version into the page's desktop placeholder and lets the
// page's security policy reach this host; each replacement is made once, when its text is there.
std::string injectPage(std::string_view page, std::string_view token, std::string_view platformName,
                       std::string_view version);
