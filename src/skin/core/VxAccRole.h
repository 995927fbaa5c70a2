#pragma once
// What an element is to a screen reader. The accessibility code turns these
// into the system's role numbers; elements only name what they are.

enum class VxAccRole {
    Graphic,
    Grouping,
    PushButton,
    Link,
    CheckButton,
    RadioButton,
    StaticText,
    ProgressBar,
    List,
    ListItem,
};
