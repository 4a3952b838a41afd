#pragma once
// The scenes that load while one of these lives, seen through the runtime's
// hook rather than the wording of its log line. SceneTimeline also keeps the
// log's lines, with each load written in where it happened as "[scene NAME]",
// so a test can check what came before and after a scene change.
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace testsupport {

class SceneLoads {
public:
    SceneLoads() : hook_(engine::Runtime::Get().AddSceneLoadedHook([this](const std::string& s) { Loaded(s); })) {}
    virtual ~SceneLoads() { engine::Runtime::Get().RemoveHook(hook_); }
    SceneLoads(const SceneLoads&) = delete;
    SceneLoads& operator=(const SceneLoads&) = delete;
    std::vector<std::string> names() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return names_;
    }

protected:
    virtual void Loaded(const std::string& scene) {
        std::lock_guard<std::mutex> lock(mutex_);
        names_.push_back(scene);
    }
    mutable std::mutex mutex_;

private:
    int hook_;
    std::vector<std::string> names_;
};

class SceneTimeline : public SceneLoads, public engine::LogSink {
public:
    SceneTimeline() { engine::Log::AddSink(this); }
    ~SceneTimeline() override { engine::Log::RemoveSink(this); }
    void Write(engine::LogLevel, std::string_view message) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(message);
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // The lines that match pattern, in order.
    std::vector<std::string> Matching(const std::string& pattern) const {
        std::vector<std::string> out;
        const std::regex re(pattern);
        for (auto& l : lines())
            if (std::regex_search(l, re)) out.push_back(l);
        return out;
    }
    static std::string Mark(const std::string& scene) { return "[scene " + scene + "]"; }

protected:
    void Loaded(const std::string& scene) override {
        SceneLoads::Loaded(scene);
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(Mark(scene));
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace testsupport
