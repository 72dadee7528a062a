import "qrc:/kilapo/keyboard"

SymbolKeys {}
