#pragma once

// What the keyword task tests share: the keyword-data service stand-in, the
// four keyword sources served from the same local server (each answering a
// scripted list per keyword), and a collector for what a boss reports.

#include "../keywords/KeywordServiceTestSupport.h"
#include "../tasks/TaskTestSupport.h"

#include "engines/EngineAddresses.h"
#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

// Collects what one signal of a boss carries; connected directly, so it runs
// on the boss thread and guards itself.
template <class T>
class Collected
{
public:
    void add(const T& value)
    {
        std::lock_guard g(m_lock);
        m_items.push_back(value);
    }
    std::vector<T> items() const
    {
        std::lock_guard g(m_lock);
        return m_items;
    }
    size_t size() const
    {
        std::lock_guard g(m_lock);
        return m_items.size();
    }
    void clear()
    {
        std::lock_guard g(m_lock);
        m_items.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<T> m_items;
};

inline QStringList SuggestionTexts(const TSuggestionResults& list)
{
    QStringList texts;
    for (const TSuggestionResult& s : list)
        texts << s.Keyword;
    return texts;
}

// The four keyword sources on the local server. Each answers the list the
// test scripted for (source, keyword); unscripted keywords get
// "<keyword> <letter>1" and "<keyword> <letter>2" with the source's letter
// y, a, w or g.
class KeywordTaskFixture : public KeywordServiceFixture
{
protected:
    void SetUp() override
    {
        KeywordServiceFixture::SetUp();
        using namespace EngineAddresses;
        ServiceAddresses::setOverride(YahooSearchHost.key, server.url(QStringLiteral("/yahoo")));
        ServiceAddresses::setOverride(AskHost.key, server.url(QStringLiteral("/ask")));
        ServiceAddresses::setOverride(GoogleHost.key, server.url(QStringLiteral("/g/%%suffix%%")));
        Route("/yahoo/search", 'y', "p", [](const std::vector<std::string>& items) {
            std::string page = "{\"ResultSet\":{\"Result\":[";
            for (const auto& s : items)
                page += "[\"" + s + "\",\"100\"],";
            return page + "]}}";
        });
        Route("/ask/web", 'a', "q", [](const std::vector<std::string>& items) {
            std::string page = "<html><body>";
            for (const auto& s : items)
                page += "<div class=\"zm\"><a href=\"/web?q=x\">" + s + "</a></div>\n";
            return page + "</body></html>";
        });
        Route("/wt/", 'w', "seed", [](const std::vector<std::string>& items) {
            std::string page = "<table>";
            int n = 0;
            for (const auto& s : items)
                page += "<tr><td>" + std::to_string(++n) + "</td><td><a href=\"/?seed=x\">" + s + "</a></td></tr>\n";
            return page + "</table>";
        });
        Route("/g/com/complete/search", 'g', "q", [](const std::vector<std::string>& items) {
            std::string page = "window.google.ac.Suggest_apply(frameElement, \"q\", new Array(2";
            for (const auto& s : items)
                page += ", \"" + s + "\", \"1 results\"";
            return page + "), new Array(\"\"));";
        });
    }

    // The server's handlers touch the scripts below: they stop first.
    void TearDown() override
    {
        server.stop();
        KeywordServiceFixture::TearDown();
    }

    void Script(char source, const std::string& keyword, std::vector<std::string> suggestions)
    {
        std::lock_guard g(m_lock);
        m_scripts[{source, keyword}] = std::move(suggestions);
    }
    // Every source waits this long before it answers.
    void SetSourceDelay(int ms) { m_delayMs = ms; }
    // The first `count` answers wait for server.releaseHanging().
    void HoldFirstAnswers(int count) { m_holdLeft = count; }
    // Every held answer has been decided: a release now frees them all, and
    // no later question can take a place that is left.
    bool HeldAnswersTaken() const { return m_holdLeft.load() <= 0; }
    // Keywords each source was asked about, in order of arrival.
    std::vector<std::string> Asked(char source) const
    {
        std::lock_guard g(m_lock);
        auto it = m_asked.find(source);
        return it == m_asked.end() ? std::vector<std::string>{} : it->second;
    }

private:
    void Route(const std::string& path, char letter, const std::string& param,
               std::function<std::string(const std::vector<std::string>&)> page)
    {
        server.route(path, [this, letter, param, page](const RecordedRequest& r) {
            const std::string keyword = r.param(param);
            std::vector<std::string> items{keyword + " " + letter + "1", keyword + " " + letter + "2"};
            {
                std::lock_guard g(m_lock);
                m_asked[letter].push_back(keyword);
                auto it = m_scripts.find({letter, keyword});
                if (it != m_scripts.end())
                    items = it->second;
            }
            Reply reply = Reply::html(page(items));
            if (m_delayMs > 0)
                reply.withDelay(m_delayMs);
            reply.hang = m_holdLeft.fetch_sub(1) > 0;
            return reply;
        });
    }

    mutable std::mutex m_lock;
    std::map<std::pair<char, std::string>, std::vector<std::string>> m_scripts;
    std::map<char, std::vector<std::string>> m_asked;
    std::atomic_int m_delayMs{0};
    std::atomic_int m_holdLeft{0};
};
