#pragma once

#include <QNetworkAccessManager>
#include <QSslCertificate>

// A network manager that trusts exactly one authority (the test run's), and nothing of
// the system's store.
class TrustingNetworkManager final : public QNetworkAccessManager {
    Q_OBJECT

public:
    explicit TrustingNetworkManager(const QSslCertificate& authority, QObject* parent = nullptr)
        : QNetworkAccessManager(parent), m_authority(authority)
    {
    }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    QSslCertificate m_authority;
};
