/*
 * Load fills the node from one XML element. It reads the numeric and text attributes, then adds
 * each dlfile child whose own Load leaves it valid. IsValid then demands positive ids and
 * versions, a non-negative Interval and at least one packet.
 */
#include "rules/KTrynoNode.h"

#include <tinyxml.h>

#include "rules/XmlAttributes.h"

void KTrynoNode::Load(const TiXmlElement& tryno) {
    m_nId = AttributeInt(tryno, "id");
    m_nVersion = AttributeInt(tryno, "version");
    m_nInterval = AttributeInt(tryno, "Interval");
    m_strCondition = AttributeText(tryno, "condition");
    m_nShowProgress = AttributeInt(tryno, "showprogress");
    m_strTitle = AttributeText(tryno, "title");
    // Clearing first lets a node be loaded again without keeping packets from an earlier element.
    m_dlFiles.clear();
    for (const TiXmlElement* e = tryno.FirstChildElement("dlfile"); e;
         e = e->NextSiblingElement("dlfile")) {
        auto entry = std::make_unique<KDlFileInfo>();
        entry->Load(*e);
        if (entry->IsValid())
            m_dlFiles.push_back(std::move(entry));
    }
}

bool KTrynoNode::IsValid() const {
    return m_nId > 0 && m_nVersion > 0 && m_nInterval >= 0 && !m_dlFiles.empty();
}
