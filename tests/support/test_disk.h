#pragma once
// A store backend over a table the test holds: what reached "the disk" can be read after the
// engine that wrote it has gone, and its writes can be made to fail on demand.
#include <string>

#include "engine/store/store.h"

namespace testsupport {

struct TestDisk {
    bool failing = false;
    engine::SaveFault fault = engine::SaveFault::DiskFull;
    std::string why = "database or disk is full";  // the backend's words for a failure
    int tries = 0;                                 // commits that reached the backend
    engine::StoreTable saved;
};

class TestDiskBackend final : public engine::StoreBackend {
  public:
    explicit TestDiskBackend(TestDisk& disk) : disk_(disk) {}
    engine::StoreTable Load() override { return disk_.saved; }
    bool Commit(const engine::StoreChanges& changes, bool deleteAllFirst) override {
        ++disk_.tries;
        if (disk_.failing) return false;
        if (deleteAllFirst) disk_.saved.clear();
        for (const engine::StoreChange& c : changes) {
            if (c.value)
                disk_.saved[*c.key] = *c.value;
            else
                disk_.saved.erase(*c.key);
        }
        return true;
    }
    engine::SaveFailure LastFailure() const override { return {disk_.fault, disk_.why}; }
    std::string Describe() const override { return "test:disk"; }

  private:
    TestDisk& disk_;
};

}  // namespace testsupport
