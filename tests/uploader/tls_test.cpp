// Reading a server's certificate for the question the user is asked. The
// fixture was made with openssl alone:
//   openssl req -x509 -newkey rsa:2048 -nodes -days 36500 -set_serial 7 -utf8
//     -subj "/C=JP/O=オストリヴァネ/CN=ftp.example.jp" ...
//   openssl x509 -outform DER -out certificate.der
// and the expected texts are what "openssl x509 -noout -subject -dates
// -fingerprint -sha256 -nameopt RFC2253,-esc_msb" printed for it.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "uploader/tls.h"

namespace uploader {
namespace {

TEST(CertificateText, NamesDatesAndFingerprintAsOpensslPrintsThem) {
    const std::string der = testing_support::ReadAll(testing_support::Fixture("uploader/certificate.der"));
    const auto info = DescribeCertificate(der);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Subject, "CN=ftp.example.jp,O=オストリヴァネ,C=JP");
    EXPECT_EQ(info->Issuer, info->Subject);
    EXPECT_EQ(info->NotBefore, "2026/12/13 11:00:12 GMT");
    EXPECT_EQ(info->NotAfter, "2126/11/19 11:00:12 GMT");
    EXPECT_EQ(info->Fingerprint,
              "68:F1:1A:25:82:B5:46:FF:D3:06:EA:AC:14:C5:05:A5:03:6A:49:21:AF:AC:00:29:1C:64:B6:E4:D6:9D:4F:5E");
    const std::string details = CertificateDetails(*info);
    EXPECT_NE(details.find("発行先: CN=ftp.example.jp"), std::string::npos);
    EXPECT_NE(details.find("有効期間: 2026/12/13 11:00:12 GMT から 2126/11/19 11:00:12 GMT"), std::string::npos);
}

TEST(CertificateText, BytesThatAreNoCertificateAreRefused) {
    const std::string der = testing_support::ReadAll(testing_support::Fixture("uploader/certificate.der"));
    for (const std::string& bytes : {std::string(), std::string("not a certificate"), der.substr(0, der.size() / 2),
                                     der.substr(1)}) {
        EXPECT_FALSE(DescribeCertificate(bytes)) << bytes.size();
    }
}

}  // namespace
}  // namespace uploader
