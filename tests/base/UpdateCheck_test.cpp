/*
 * Checks the update check from the outside: the exact request it sends, the scanner that pulls the
 * text after the VALUE: marker out of the answer piece by piece, the parsing of the server setting
 * into host and port, and whole checks against a local UpdateTestServer. RunUpdateCheck takes a
 * server, a time limit, an out value and an optional name resolver. In these tests it returns 0
 * when a value arrives and -1 otherwise, and it reports failures only as lines in the sandbox log.
 * CheckForUpdate first reads the server from UPDATE_SERVER_KEY in the registry.
 */
#include "classlib/base/UpdateCheck.h"

#include <gtest/gtest.h>
#include <chrono>
#include <vector>

#include "classlib/base/Registry.h"
#include "tests/base/UpdateTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Log lines are matched as substrings, so other text in the log cannot fail a test.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(UpdateCheck, RequestBytes) {
    const std::string expected =
        "GET /cgi-bin/checkupdate.cgi HTTP/1.1\r\n"
        "Host: updates.example.org\r\n"
        "User-Agent: Mozilla/5.0 (Windows; U;, Windows NT 5.1; en-US; rv:1.8.1.1) "
        "Gecko/20061204 Firefox/2.0.0.1\r\n"
        "Accept: application/x-shockwave-flash,text/xml,application/xml,application/xhtml+xml,"
        "text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5\r\n"
        "Accept-Language: en-us,en;q=0.5\r\n"
        "Accept-Encoding: gzip,deflate\r\n"
        "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7\r\n"
        "Keep-Alive: 300\r\n"
        "Connection: keep-alive\r\n"
        "Referer: Version 112707\r\n"
        "\r\n";
    // The comparison is byte for byte, so any change to a header, the header order, the CRLF
    // endings or the closing empty line fails here; the host argument appears only in the Host
    // line.
    EXPECT_EQ(UpdateRequest("updates.example.org"), expected);
}

// Found and Ended are separate because an answer can hold the marker yet stop before any blank,
// carriage return or line feed ends the value.
struct ScanCase {
    const char* Name;
    std::vector<std::string> Pieces;
    bool Found, Ended;
    std::string Value;
};

TEST(UpdateCheck, ScannerAcrossPieces) {
    const std::string forty(40, '7');
    // The cases also fix the matching rules. A broken partial match is not looked at again from
    // the breaking character, so "VVALUE:" and "VALUEVALUE:" never match. Match state carries
    // across pieces, as "VAL" followed by "x" shows. The value is cut to 30 characters, so forty
    // sevens keep thirty. Once Ended is set, later pieces change nothing.
    const ScanCase cases[] = {
        {"plain answer", {"HTTP/1.1 200 OK\r\n\r\nVALUE:1.1.1200\r\n"}, true, true, "1.1.1200"},
        {"marker split", {"xxVAL", "UE:2.0 rest"}, true, true, "2.0"},
        {"marker ends a piece", {"abc VALUE:", "7 "}, true, true, "7"},
        {"value ends a piece", {"VALUE:1.2", ".3\n"}, true, true, "1.2.3"},
        {"doubled V restarts without a second look", {"VVALUE:9.9\n"}, false, false, ""},
        {"broken marker then V", {"VALUEVALUE:5 "}, false, false, ""},
        {"restart across pieces", {"VAL", "xVALUE:4\r"}, true, true, "4"},
        {"blank ends", {"VALUE:a b"}, true, true, "a"},
        {"carriage return ends", {"VALUE:a\rb"}, true, true, "a"},
        {"empty value", {"VALUE:\n"}, true, true, ""},
        {"at most 30 kept", {"VALUE:" + forty + "\n"}, true, true, std::string(30, '7')},
        {"server closed before the end", {"VALUE:abc"}, true, false, "abc"},
        {"after the end nothing changes", {"VALUE:1 ", "VALUE:2 "}, true, true, "1"},
        {"lower case is not the marker", {"value:1 "}, false, false, ""},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh scanner, so no partial match leaks from one case into the next.
        UpdateScanner s;
        for (const std::string& p : c.Pieces)
            ScanUpdatePiece(s, p);
        EXPECT_EQ(s.Found, c.Found);
        EXPECT_EQ(s.Ended, c.Ended);
        EXPECT_EQ(s.Value, c.Value);
    }
}

TEST(UpdateCheck, MarkerOnThe200ByteBoundary) {
    // The 197 filler bytes leave only "VAL" in the first 200-byte piece, so the marker has to be
    // joined across the boundary.
    const std::string answer = std::string(197, 'x') + "VALUE:3.4.5\r\n";
    UpdateScanner s;
    // The answer is sliced the way the client reads it; the last slice is shorter than
    // UPDATE_PIECE_SIZE.
    for (std::size_t at = 0; at < answer.size(); at += UPDATE_PIECE_SIZE) {
        ScanUpdatePiece(s, std::string_view(answer).substr(at, UPDATE_PIECE_SIZE));
    }
    EXPECT_TRUE(s.Ended);
    EXPECT_EQ(s.Value, "3.4.5");
}

TEST(UpdateCheck, ServerSetting) {
    struct Case {
        const char* Setting;
        bool Ok;
        const char* Host;
        int Port;
    };
    // A setting without a colon means port 80; the port must be all digits from 1 to 65535; an
    // empty host or an empty port is refused.
    const Case cases[] = {
        {"updates.example.org", true, "updates.example.org", 80},
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"host:65535", true, "host", 65535},
        {"host:0", false, "", 80},
        {"host:65536", false, "", 80},
        {"host:", false, "", 80},
        {"host:8o", false, "", 80},
        {":80", false, "", 80},
        {"", false, "", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting);
        UpdateServer server;
        EXPECT_EQ(ParseUpdateServer(c.Setting, server), c.Ok);
        // A refused setting leaves no pinned host or port, so those fields are checked only when
        // parsing succeeds.
        if (c.Ok) {
            EXPECT_EQ(server.Host, c.Host);
            EXPECT_EQ(server.Port, c.Port);
        }
    }
}

// A name service that knows one host, at the loopback address, and records what it was asked.
struct FakeResolver {
    std::string Known;
    std::vector<std::string> Asked;
    // The lambda captures this, so the FakeResolver must outlive the check that uses it; every
    // name asked is recorded, but only the known host gets an address.
    HostResolver Resolver() {
        return [this](const std::string& host, in_addr& address) {
            Asked.push_back(host);
            if (host != Known)
                return -1;
            address.s_addr = htonl(INADDR_LOOPBACK);
            return 0;
        };
    }
};

TEST(UpdateCheck, AsksTheServerByNameAndReadsTheValue) {
    Sandbox box;
    // The marker straddles the first 200-byte piece the client reads.
    UpdateTestServer server("HTTP/1.1 200 OK\r\n\r\n" + std::string(176, 'x') +
                            "VALUE:1.1.1200\r\n");
    FakeResolver names{"updates.example.org", {}};
    std::string value;
    // The 19 bytes of status line and empty line plus 176 x's make 195, so "VALUE" fills bytes 195
    // to 199 and the colon opens the second piece.
    EXPECT_EQ(RunUpdateCheck({"updates.example.org", server.Port}, 3000, value, names.Resolver()),
              0);
    EXPECT_EQ(value, "1.1.1200");
    // A zero wait is enough because the check has already returned by this point.
    EXPECT_TRUE(server.AcceptedWithin(std::chrono::milliseconds(0)));
    // The Host line names the server as set, not the address it resolved to.
    EXPECT_EQ(server.Request(), UpdateRequest("updates.example.org"));
    EXPECT_EQ(names.Asked, std::vector<std::string>{"updates.example.org"});
}

TEST(UpdateCheck, SilentServerIsLeftAfterTheTimeLimit) {
    Sandbox box;
    // A silent server accepts and reads the request but never answers, so only the time limit ends
    // the check.
    UpdateTestServer server("", true);
    std::string value = "old";
    EXPECT_EQ(RunUpdateCheck({"127.0.0.1", server.Port}, 200, value), -1);
    EXPECT_TRUE(server.AcceptedWithin(std::chrono::seconds(5)));
    // A failed check clears the earlier value rather than leaving "old" in place.
    EXPECT_EQ(value, "");
    EXPECT_TRUE(Contains(box.LogText(), "Integrator() - Comm004 = 110\n"));
}

TEST(UpdateCheck, FailuresOnlyLog) {
    Sandbox box;
    std::string value;
    // UnusedLoopbackPort had no listener when it was picked, so the connection is expected to be
    // refused and logged as Comm302.
    EXPECT_EQ(RunUpdateCheck({"127.0.0.1", UnusedLoopbackPort()}, 1000, value), -1);
    EXPECT_TRUE(Contains(box.LogText(), "Integrator() - Comm302\n"));
    // A name the name service does not know: no connection is tried.
    UpdateTestServer unused("VALUE:1 ");
    FakeResolver names{"updates.example.org", {}};
    EXPECT_EQ(RunUpdateCheck({"elsewhere.example.org", unused.Port}, 1000, value, names.Resolver()),
              -1);
    EXPECT_TRUE(Contains(box.LogText(), "Integrator() - Comm301\n"));
    // No accept shows that an unknown name stops the check before any connect.
    EXPECT_FALSE(unused.AcceptedWithin(std::chrono::milliseconds(0)));
    // The server closing before any marker is no value and no error line.
    UpdateTestServer empty("HTTP/1.1 204 No Content\r\n\r\n");
    EXPECT_EQ(RunUpdateCheck({"127.0.0.1", empty.Port}, 1000, value), -1);
    // A server that closes without a marker yields -1 but writes no Comm004 line.
    EXPECT_FALSE(Contains(box.LogText(), "Comm004"));
}

TEST(UpdateCheck, ServerComesFromTheSettings) {
    Sandbox box;
    std::string value;
    // The sandbox starts with no server setting, so the check logs that it was skipped and makes
    // no connection.
    EXPECT_EQ(CheckForUpdate(1000, value), -1);
    EXPECT_TRUE(
        Contains(box.LogText(), "Integrator() - No update server set, update check skipped\n"));

    UpdateTestServer server("VALUE:2.0.1 ");
    // The setting uses the host:port form that ParseUpdateServer accepts; the rest of the test
    // depends on it, hence ASSERT.
    ASSERT_EQ(RegistrySet(RegistryRoot::ClassesRoot, UPDATE_SERVER_KEY,
                          "127.0.0.1:" + std::to_string(server.Port)),
              0);
    EXPECT_EQ(CheckForUpdate(3000, value), 0);
    EXPECT_EQ(value, "2.0.1");
    EXPECT_TRUE(server.AcceptedWithin(std::chrono::milliseconds(0)));
}

}  // namespace
