#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class CPortalApi;

// The command-line client: loads the catalogue, makes a filter current and answers one
// command, one record a line with tab-separated fields, in UTF-8.
class BesedkoCli {
public:
    BesedkoCli(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    // Exit status: 0 done (or --help), 2 bad command line or a request to the service failed (the first
    // failed request ends the command).
    int Run(const QStringList& arguments);

private:
    struct Options {
        QString service;
        int filter = -1; // -1: the stored current filter
        QStringList words;
    };

    bool ParseOptions(const QStringList& arguments, Options& options);
    int Usage();
    int Fail(const QString& message);
    bool RequestFailed(const CPortalApi& api);
    bool PrintRows(CPortalApi& api, const QString& word, int first, int count);
    void Line(const QStringList& fields);

    int Dictionaries(CPortalApi& api);
    int Search(CPortalApi& api, const QString& word, int count);
    int Rows(CPortalApi& api, const QString& word, int first, int count);
    int Entry(CPortalApi& api, const QString& word, int row);
    int Suggest(CPortalApi& api, const QString& word);

    std::FILE* m_out;
    std::FILE* m_err;
};
