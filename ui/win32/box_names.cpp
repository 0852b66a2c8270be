/*
 * Names a control for accessibility clients by subclassing its window. When a client asks for the
 * control's client object, the subclass wraps the system's accessible object in one that answers
 * the control's name itself and forwards the other accessibility calls. The name lives on the heap
 * as the subclass's data until WM_NCDESTROY; each wrapper copies it, so a wrapper that a client
 * still holds doesn't depend on that string.
 */
#include "ui/win32/box_names.h"

#include <commctrl.h>
#include <oleacc.h>

namespace ui::win32 {
namespace {

// Together with named_proc this identifies the subclass; setting and removing it must use the same
// pair.
constexpr UINT_PTR kNameSubclass = 2;

// The system's own accessible object for the control, with another name.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `system` without an AddRef; the last Release() gives it
    // back.
    NamedAccessible(IAccessible* system, const std::wstring& name) : system_(system), name_(name) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // These three must lead to the wrapper: a client asking again for IAccessible would
        // otherwise get the system's object and its name.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // By COM's rule the pointer handed out carries a reference, which the client releases.
            AddRef();
            return S_OK;
        }
        return system_->QueryInterface(iid, object);  // IEnumVARIANT, IOleWindow...
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The result is kept in a local because the object may be gone after the decrement, so
        // references_ must not be read again.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            system_->Release();
            delete this;
        }
        return left;
    }

    // The name, for the control itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        // Only the control itself gets the given name; any other child id goes on to the system's
        // object.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
            *name = SysAllocString(name_.c_str());
            // The caller owns the string and frees it; a null one means that the allocation
            // failed.
            return *name ? S_OK : E_OUTOFMEMORY;
        }
        return system_->get_accName(child, name);
    }

    // Everything else, as the system answers it.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    // The ids come from the same object that Invoke() forwards to, so they keep their meaning
    // there.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* bad_argument) override {
        return system_->Invoke(id, iid, locale, flags, params, result, exception, bad_argument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return system_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return system_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return system_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    // Changes nothing in name_: get_accName() goes on answering the control's given name.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

private:
    // Private, so the object can't live on the stack or be deleted from outside; Release() is the
    // one way it ends.
    ~NamedAccessible() = default;
    IAccessible* system_;
    std::wstring name_;
    // Starts at one for the creator, which named_proc gives up once the result has its own.
    LONG references_ = 1;
};

// `data` points to the heap string made in give_accessible_name.
LRESULT CALLBACK named_proc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    switch (message) {
        case WM_GETOBJECT:
            // OBJID_CLIENT is -4 as a 32-bit value. A 64-bit lparam may carry it with or without
            // sign extension, so both sides are cut to LONG before they are compared.
            if (static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT)) {
                IAccessible* system = nullptr;
                // If this fails, the message goes on to the default handling and the control still
                // answers, without the given name.
                if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                        reinterpret_cast<void**>(&system)))) {
                    auto* named = new NamedAccessible(system, *reinterpret_cast<const std::wstring*>(data));
                    // `wparam` goes in as it came with the message, and the result must be
                    // returned from the window procedure unchanged, since it stands for the object
                    // in the client's process.
                    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, named);
                    named->Release();  // the result holds its own reference
                    return result;
                }
            }
            break;
        case WM_NCDESTROY:
            // The subclass comes off before its string is deleted, so no later message can reach
            // freed memory. DefSubclassProc below still passes this message on to the control's
            // own procedure.
            RemoveWindowSubclass(control, named_proc, kNameSubclass);
            delete reinterpret_cast<std::wstring*>(data);
            break;
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

// The subclass gets its own copy, so `name` need not outlive the call. Call it once per control,
// on the thread that owns the control, as SetWindowSubclass doesn't work across threads.
void give_accessible_name(HWND control, const std::wstring& name) {
    SetWindowSubclass(control, named_proc, kNameSubclass, reinterpret_cast<DWORD_PTR>(new std::wstring(name)));
}

}  // namespace ui::win32
