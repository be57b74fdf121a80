#pragma once

class DevServerProcess;

// Points the application at a running development back end the way an installation would: its
// CA trusted, its address as the QA and production base URL and as the stored base URL, the QA
// environment, and the keychain item in the sealed file of the sandbox.
class DevServerSettings
{
public:
    // Call inside a TestSandbox, after the server has started.
    static void apply(const DevServerProcess& server);
};
