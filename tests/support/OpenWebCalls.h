#pragma once

#include <QString>

// The web calls the client has open, read on its network thread: a call is open from its start
// until its answer (or its failure) has come in. A test that must know a late answer has reached
// the client waits for its call to close.
class OpenWebCalls
{
public:
    // How many calls to the URL path are open now; -1 when the network thread did not answer
    // within timeoutMs.
    static int to(const QString& path, int timeoutMs = 5000);
};
