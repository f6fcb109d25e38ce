-- Lexical forms: letter case, underscores, literals of every kind, comments, tabs,
-- the replacement characters of Ada 83, and "roriviz" as an ordinary identifier.
PACKAGE Lexical IS
   Roriviz, roriviz_2 : INTEGER := 16:FF: + 2:1010: + 16#ab_cd#;
   Real_Value : constant := 1.0E+3 + 2.5e-2 + 1_0.0_1 + 8#7.7#e1 + 16:F.8:E-1;
   Percent : constant String := %a string%;
   Quote : constant String := "say ""hi""";
   Empty : constant String := "";
   Chars : constant String := ('a', '"', ' ', '-', '''); -- comment 'x'
   Under_Score_Name : Boolean := True;
	Tabbed	: Integer	:= 1;
   procedure Mixed_Case;
END Lexical;

package body LEXICAL is
   procedure mixed_case is
      Sum : Integer := 0;
   BEGIN
      For I In Reverse 1 .. 10 Loop
         CASE I IS
            WHEN 1 ! 2 ! 3 => Sum := Sum + I;
            when OTHERS => NULL;
         END CASE;
      end LOOP;
      if Roriviz = 0 AND THEN Sum>0 then null; end if;
      Sum:=Sum+Lexical.Roriviz-Roriviz_2;
      Sum := Character'Pos('A')+Character'Pos(''')+Quote'Length;
   end MIXED_CASE;
end Lexical;
-- a comment at the very end, without a line end