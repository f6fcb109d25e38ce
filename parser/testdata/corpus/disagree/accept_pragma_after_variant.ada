-- Ada 83 allows a pragma after any semicolon of a record definition, also after the
-- variant part; the compiler's syntax check refuses it there.
package Pragma_After_Variant is
   type Kind is (A, B);
   type Rec (K : Kind) is record
      case K is
         when A => X : Integer;
         when B => null;
      end case;
      pragma Page;
   end record;
end Pragma_After_Variant;
