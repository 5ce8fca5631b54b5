// A DirectSound buffer in memory: the playback side's buffer calls without a sound card, with
// results a test can script (a lost buffer, a failing call) and a log of the calls made.
#pragma once

#include <dsound.h>

#include <deque>
#include <string>
#include <vector>

class FakeSoundBuffer : public IDirectSoundBuffer {
  public:
    explicit FakeSoundBuffer(int bytes) : data(bytes, 0) {}

    std::vector<unsigned char> data;
    DWORD playCursorBytes = 0;
    DWORD writeCursorBytes = 0;
    // Results of the next calls of each kind, in order; DS_OK once a queue is empty.
    std::deque<HRESULT> positionResults;
    std::deque<HRESULT> lockResults;
    std::deque<HRESULT> unlockResults;
    // "GetCurrentPosition", "Lock", "Unlock", "Restore", in the order they were made.
    std::vector<std::string> calls;

    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 0; }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return E_NOTIMPL; }
    STDMETHOD(GetCurrentPosition)(LPDWORD play, LPDWORD write) override {
        calls.push_back("GetCurrentPosition");
        const HRESULT result = next(positionResults);
        if (SUCCEEDED(result)) {
            *play = playCursorBytes;
            *write = writeCursorBytes;
        }
        return result;
    }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetVolume)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetPan)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetStatus)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
    // Grants the run as DirectSound does: up to the end, then the rest from the start.
    STDMETHOD(Lock)
    (DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second,
     LPDWORD secondBytes, DWORD) override {
        calls.push_back("Lock");
        const HRESULT result = next(lockResults);
        if (FAILED(result)) return result;
        const DWORD size = static_cast<DWORD>(data.size());
        const DWORD toEnd = size - offset;
        *first = data.data() + offset;
        *firstBytes = bytes < toEnd ? bytes : toEnd;
        *second = bytes > toEnd ? data.data() : nullptr;
        *secondBytes = bytes > toEnd ? bytes - toEnd : 0;
        return DS_OK;
    }
    STDMETHOD(Play)(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetCurrentPosition)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
    STDMETHOD(SetVolume)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetPan)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetFrequency)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stop)() override { return E_NOTIMPL; }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override {
        calls.push_back("Unlock");
        return next(unlockResults);
    }
    STDMETHOD(Restore)() override {
        calls.push_back("Restore");
        return DS_OK;
    }

    short sample(int index) const {
        return static_cast<short>(data[2 * index] | (data[2 * index + 1] << 8));
    }

  private:
    static HRESULT next(std::deque<HRESULT>& results) {
        if (results.empty()) return DS_OK;
        const HRESULT result = results.front();
        results.pop_front();
        return result;
    }
};
