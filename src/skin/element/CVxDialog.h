#pragma once
// The container element ("dlg"): an ordered list of child elements that it
// positions inside its rectangle, paints first to last and hit-tests last to
// first. Children are created by name through the element factory and the
// creation callback the container inherited from its parent.

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "skin/element/CVxWindow.h"

class IVxControlCreator;
class TiXmlElement;

class CVxDialog : public CVxWindow {
public:
    CVxDialog() = default;
    ~CVxDialog() override;

    const char* GetElementName() const override { return "dlg"; }
    // Loads the element itself, then its children.
    bool Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool IsContainer() const override { return true; }
    VxHandle HitTest(int x, int y) override;
    bool Draw(HDC hdc, HRGN hrgnUpdate) override;
    void SetContainerWindow(HWND hwnd) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void HostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnRealWindowVisibility(bool bShow) override;

    // ---- container operations ----
    // Direct children first, then each child container in order, searching
    // the same way.
    virtual CVxWindow* FindChildById(UINT id) const;
    // Positions every child again.
    virtual void RelayoutChildren();
    // Positions one child inside the available rectangle by its pos.
    virtual void PositionChild(CVxWindow* child);
    // A child's text, visibility or layout attribute changed.
    virtual void OnChildChanged(CVxWindow* child, std::string_view attribute);
    // Destroys the children, then creates and loads one per XML element.
    virtual void LoadChildren(const TiXmlElement* firstChild);
    // Passes a visibility change on to real-window children.
    virtual void ShowRealWindows(bool bShow);

    // Takes ownership of a new child at the end of the list (for owners that
    // build trees in code).
    CVxWindow* AppendChild(std::unique_ptr<CVxWindow> child);
    void DestroyChildren();
    size_t ChildCount() const { return m_children.size(); }
    CVxWindow* ChildAt(size_t index) const { return m_children[index].get(); }

    // The creation callback for kinds beyond the built-in ones; inherited by
    // child containers.
    void SetControlCreator(IVxControlCreator* creator) { m_pCreator = creator; }
    IVxControlCreator* GetControlCreator() const { return m_pCreator; }
    bool OnlyDrawChild() const { return m_bOnlyDrawChild; }
    void SetOnlyDrawChild(bool bOnly) { m_bOnlyDrawChild = bOnly; }

protected:
    void OnPlaced() override;
    // Rectangle the children are positioned in: ours made smaller by the
    // style's margins.
    RECT AvailableRect() const;
    // Positions every child again and asks the host to redraw each child whose
    // place or visibility changed, at its old and at its new place: a change
    // of one child in a flow moves its siblings too.
    void RelayoutAndRedrawMoved();
    // The children's handles, for walks during which handlers may destroy them.
    std::vector<VxHandle> ChildHandles() const;
    // Paints the visible children first to last with the device context
    // prepared with this container's font and colours.
    virtual void PaintChildren(HDC hdc, HRGN hrgnUpdate);

    std::vector<std::unique_ptr<CVxWindow>> m_children;

private:
    IVxControlCreator* m_pCreator = nullptr;
    bool m_bOnlyDrawChild = false;
};
