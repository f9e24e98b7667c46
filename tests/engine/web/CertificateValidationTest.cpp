/*
 * Checks how the web client judges server certificates, using real HTTPS requests to a loopback
 * server. The fixture makes two certificate authorities, and the server's certificate is issued by
 * the first. Giving a client the CA file of one or the other decides whether it trusts the chain.
 * Some tests also install a validator that records each check and returns a fixed answer. A test
 * has to call Serve before Fetch, because the server doesn't exist until then.
 */
#include "engine/web/CertificateValidation.h"

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>

#include <optional>

#include "engine/backends/curl/CurlWebClient.h"
#include "engine/core/StaticState.h"
#include "support/web/LoopbackServer.h"
#include "engine/web/PollUntil.h"
#include "support/web/TestCertificates.h"
#include "engine/web/WebClient.h"
#include "support/TempDir.h"

namespace {

using Engine::CertificateCheck;
using Engine::CertificateProblem;
using Engine::CertificateValidation;
using Engine::CurlWebClient;
using Engine::WebClient;
using Engine::WebForm;
using Engine::WebRequest;
using WebTestSupport::Credentials;
using WebTestSupport::LoopbackServer;

// An HTTPS server on loopback whose certificate is issued by a CA of the test's own,
// plus a second CA that did not issue it.
class CertificateValidationTest : public ::testing::Test {
protected:
    // The client takes its trusted authorities as a file, so both certificates are written to
    // disk. The issuer's credentials also stay in memory, where Serve needs them to issue the
    // server's certificate.
    CertificateValidationTest()
        : _issuer(WebTestSupport::MakeCertificateAuthority("Loopback Test CA")),
          _stranger(WebTestSupport::MakeCertificateAuthority("Unrelated CA")) {
        WebTestSupport::WritePem(*_issuer.certificate, IssuerFile());
        WebTestSupport::WritePem(*_stranger.certificate, StrangerFile());
    }
    // The validator is set through a static call and captures this fixture, so static state is
    // reset here, before the members it writes to are destroyed.
    ~CertificateValidationTest() override { Engine::StaticState::ResetAll(); }

    std::filesystem::path IssuerFile() const { return _dir.Path() / "issuer.pem"; }
    std::filesystem::path StrangerFile() const { return _dir.Path() / "stranger.pem"; }

    // Serves "/" over HTTPS with a certificate for the name.
    void Serve(const std::string& certificateName) {
        const Credentials leaf = WebTestSupport::MakeServerCertificate(_issuer, certificateName);
        _server.emplace(
            std::make_unique<httplib::SSLServer>(leaf.certificate.get(), leaf.key.get()));
        _server->Http().Post("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secure", "text/plain");
        });
        // A fresh connection per request, so that every request does a handshake.
        _server->Http().set_keep_alive_max_count(1);
        // Started last, so that the handler and the connection limit are in place before the first
        // request can arrive.
        _server->Start();
    }

    // Sends one request to https://localhost and waits for it.
    std::shared_ptr<WebRequest> Fetch(WebClient& client) {
        // The URL always names localhost, whatever name the certificate carries; that is how a
        // test gets a name mismatch.
        auto request =
            std::make_shared<WebRequest>(_server->Url("/", "https", "localhost"), WebForm{});
        client.Send(request);
        // An ASSERT can't be used here because it returns without a value, and this function has
        // to return the request.
        EXPECT_TRUE(WebTestSupport::PollUntilDone(client, *request));
        return request;
    }

    // Installs a validator that records what it saw and answers `accept`.
    void RecordAndAnswer(bool accept) {
        // `accept` is captured by value since the validator runs long after this function has
        // returned. A later call replaces the earlier validator.
        CertificateValidation::SetValidator([this, accept](const CertificateCheck& check) {
            _checks.push_back(check);
            return accept;
        });
    }

    TestSupport::TempDir _dir;
    Credentials _issuer;
    Credentials _stranger;
    std::vector<CertificateCheck> _checks;
    // Empty until Serve fills it, because the certificate name is chosen by each test.
    std::optional<LoopbackServer> _server;
};

// Also compares the body with the text the handler sends, so a bare 200 isn't enough.
bool Succeeded(const WebRequest& request) {
    return request.Error().empty() && request.ResponseCode() == 200 && request.Text() == "secure";
}

// The server stays the same and only the client's CA file changes, so trust in the issuer is the
// one difference between the cases.
TEST_F(CertificateValidationTest, WithoutValidatorOnlyTrustedChainsPass) {
    Serve("localhost");
    struct Case {
        std::filesystem::path caFile;
        bool passes;
    };
    for (const Case& c : {Case{IssuerFile(), true}, Case{StrangerFile(), false}}) {
        SCOPED_TRACE(c.caFile.filename());
        // A new client for each case, so no connection made under the other CA file can be reused.
        CurlWebClient client;
        client.SetCaFile(c.caFile);
        auto request = Fetch(client);
        EXPECT_EQ(Succeeded(*request), c.passes) << request->Error();
        if (!c.passes) {
            // The handshake fails before any HTTP answer arrives, so there is no status code, just
            // an error.
            EXPECT_EQ(request->ResponseCode(), 0);
            EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
        }
    }
}

// The client trusts only the unrelated CA, so the chain has a real problem and the validator's
// answer alone decides the outcome.
TEST_F(CertificateValidationTest, ValidatorDecidesAboutAnUntrustedChain) {
    Serve("localhost");
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepting" : "rejecting");
        // Emptied so that the count below covers this round's single handshake.
        _checks.clear();
        RecordAndAnswer(accept);
        CurlWebClient client;
        client.SetCaFile(StrangerFile());
        auto request = Fetch(client);

        EXPECT_EQ(Succeeded(*request), accept) << request->Error();
        ASSERT_EQ(_checks.size(), 1u);
        const CertificateCheck& check = _checks.front();
        EXPECT_EQ(check.host, "localhost");
        EXPECT_TRUE(check.hasCertificate);
        EXPECT_FALSE(check.hostNameMismatch);
        ASSERT_FALSE(check.chainStatus.empty());
        EXPECT_EQ(check.chainStatus.front().problem, CertificateProblem::PartialChain);
        EXPECT_EQ(check.chainStatus.front().code, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
        EXPECT_EQ(check.chainStatus.front().text, "unable to get local issuer certificate");
        // The chain ends at the server's own certificate, because its issuer isn't in the CA file.
        EXPECT_EQ(check.chainDer.size(), 1u);
    }
}

// The validator is asked even when nothing is wrong with the chain, once for each handshake.
TEST_F(CertificateValidationTest, ValidatorSeesACleanTrustedChainOnEveryConnection) {
    Serve("localhost");
    RecordAndAnswer(true);
    CurlWebClient client;
    client.SetCaFile(IssuerFile());
    // The server closes each connection, so each request makes a new one and is checked.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto request = Fetch(client);
        EXPECT_TRUE(Succeeded(*request)) << request->Error();
    }
    ASSERT_EQ(_checks.size(), 2u);
    for (const CertificateCheck& check : _checks) {
        EXPECT_FALSE(check.HasPolicyErrors());
        // The server's certificate and the CA that issued it.
        EXPECT_EQ(check.chainDer.size(), 2u);
    }
}

// The issuer is trusted, so the chain status stays empty and the name is the only problem. Unlike
// an untrusted chain, it can't be overruled by an accepting validator.
TEST_F(CertificateValidationTest, NameMismatchIsReportedAndNeverPasses) {
    Serve("other.example");
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepting" : "rejecting");
        _checks.clear();
        RecordAndAnswer(accept);
        CurlWebClient client;
        client.SetCaFile(IssuerFile());
        auto request = Fetch(client);

        ASSERT_EQ(_checks.size(), 1u);
        EXPECT_TRUE(_checks.front().hostNameMismatch);
        EXPECT_TRUE(_checks.front().chainStatus.empty());
        // curl checks the name again after the handshake, whatever the validator said.
        EXPECT_FALSE(Succeeded(*request));
        EXPECT_NE(request->Error(), "");
    }
}

}  // namespace
