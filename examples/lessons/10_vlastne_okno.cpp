// Lekcia 10: robot vo vlastnom okne.
//
// Program s vlastným oknom si urobí aplikáciu (TApplication), formulár
// (TForm) a na ňom obrázok (TImage). Prvý robot si ten obrázok nájde sám:
// prvý obrázok hlavného okna. Okno robota (TRobotWindow) tu netreba.
// Formuláre a obrázok prináša robot/forms.h, a s nimi knižnicu Qt.
#include <robot/forms.h>

class TMojeOkno : public TForm {
public:
    TMojeOkno() {
        setWindowTitle("Moje okno");
        resize(420, 420);
        obrazok = new TImage(this);
        obrazok->setGeometry(10, 10, 400, 400);
    }
    TImage* obrazok;
};

int main(int argc, char** argv) {
    TApplication aplikacia(argc, argv);
    Application->Initialize();
    TMojeOkno* okno;
    Application->CreateForm(okno);

    TRobot r(50, 150, 90); // nájde obrázok okna
    r.SETPW(3);
    for (int i = 0; i < 5; ++i) {
        r.FD(300);
        r.RT(144);
    }
    return Application->Run();
}
