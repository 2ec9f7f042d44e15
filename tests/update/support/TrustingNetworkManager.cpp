/*
 * Copies each outgoing request and replaces its list of trusted authorities with the single stored
 * certificate before the base manager creates the reply.
 */
#include "TrustingNetworkManager.h"

#include <QSslConfiguration>

QNetworkReply* TrustingNetworkManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                     QIODevice* outgoingData)
{
    QNetworkRequest trusting(request);
    QSslConfiguration configuration = trusting.sslConfiguration();
    configuration.setCaCertificates({m_authority});
    trusting.setSslConfiguration(configuration);
    return QNetworkAccessManager::createRequest(operation, trusting, outgoingData);
}
