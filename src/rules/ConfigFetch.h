#pragma once
// The one HTTP GET of the configuration body.

#include <string>

// True when the server answered 200; `body` then holds the response body.
// False on a transfer error, a handle that could not be made, any other
// status, or a body beyond the size any configuration can have; `body` is then empty.
bool FetchConfigBody(const std::string& url, std::string& body);
